// The depth cap and inputs large enough to expose quadratic work (no timing, just size).
#include <gtest/gtest.h>

#include "html/html_parser.h"
#include "tree_dump.h"

namespace ovix {
namespace {

using testing_html::check_tree_shape;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// With html at depth 0 and body at depth 1, the k-th nested div (k from 1) sits at depth
// k + 1 and has node id k + 2 while nothing else comes before it.
NodeId nested_div(std::size_t k) {
    return static_cast<NodeId>(k + 2);
}

TEST(DepthCap, HundredThousandNestedElementsStayWithinTheCap) {
    for (std::string_view tag : {"<div>", "<span>"}) {
        SCOPED_TRACE(tag);
        Document doc = parse_html(repeat(tag, 100000) + "deep<title>T</title><style>s</style>");
        EXPECT_EQ(doc.nodes.size(), 3u + 100000u + 5u);
        EXPECT_EQ(check_tree_shape(doc), kMaxTreeDepth);
        EXPECT_EQ(doc.title, "");  // the title's text went beside it, at the cap
        EXPECT_EQ(collect_style_text(doc), "\n");
    }
}

TEST(DepthCap, DeeperNodesAttachToTheOpenElementAtTheCapLevel) {
    // Divs 1..511 nest down to depth 512; every later node would sit below depth 512
    // and goes beside div 511 instead, under div 510 (depth 511).
    const NodeId cap_parent = nested_div(kMaxTreeDepth - 2);
    Document doc = parse_html(repeat("<div>", 600) + "x<!--c--><br><p>y");
    EXPECT_EQ(check_tree_shape(doc), kMaxTreeDepth);
    EXPECT_EQ(doc.nodes[nested_div(kMaxTreeDepth - 1)].parent, cap_parent);
    EXPECT_TRUE(doc.nodes[nested_div(kMaxTreeDepth - 1)].children.empty());
    for (std::size_t k = kMaxTreeDepth; k <= 600; ++k)
        EXPECT_EQ(doc.nodes[nested_div(k)].parent, cap_parent) << k;
    const auto& children = doc.nodes[cap_parent].children;
    ASSERT_EQ(children.size(), 90u + 5u);  // divs 511..600, "x", comment, br, p, "y"
    EXPECT_EQ(doc.nodes[children[90]].text, "x");
    EXPECT_EQ(doc.nodes[children[91]].kind, NodeKind::Comment);
    EXPECT_EQ(tag_name(doc, children[92]), "br");
    EXPECT_EQ(tag_name(doc, children[93]), "p");
    EXPECT_TRUE(doc.nodes[children[93]].children.empty());
    EXPECT_EQ(doc.nodes[children[94]].text, "y");
}

TEST(DepthCap, EndTagsStillCloseWhatTheyName) {
    // The stack keeps all 600 divs, so 100 end tags leave div 500 on top.
    Document doc = parse_html(repeat("<div>", 600) + repeat("</div>", 100) + "<p>z");
    NodeId p = static_cast<NodeId>(doc.nodes.size() - 2);
    EXPECT_EQ(tag_name(doc, p), "p");
    EXPECT_EQ(doc.nodes[p].parent, nested_div(500));
    ASSERT_EQ(doc.nodes[p].children.size(), 1u);
    EXPECT_EQ(doc.nodes[doc.nodes[p].children[0]].text, "z");

    // head keeps its own depth wherever it is reopened.
    Document head = parse_html(repeat("<div>", 600) + "<head><meta><noscript>in head");
    check_tree_shape(head);
    ASSERT_EQ(head.nodes[kHeadNode].children.size(), 2u);
    EXPECT_EQ(tag_name(head, head.nodes[kHeadNode].children[0]), "meta");
    EXPECT_EQ(tag_name(head, head.nodes[kHeadNode].children[1]), "noscript");
    EXPECT_EQ(head.nodes[head.nodes.back().parent].parent, kHeadNode);
}

TEST(LargeInputs, LinearShapesParse) {
    const std::string ten_mb(10 << 20, 'x');

    Document text = parse_html("<p>" + ten_mb);
    ASSERT_EQ(text.nodes.size(), 5u);
    EXPECT_EQ(text.nodes[4].text.size(), ten_mb.size());

    Document comment = parse_html("a<!--" + repeat("--", 5 << 20));
    EXPECT_EQ(comment.nodes.size(), 5u);

    Document script = parse_html("<script>" + repeat("</scrip<", 1 << 20));
    EXPECT_EQ(script.nodes.back().text.size(), 8u << 20);

    Document declaration = parse_html("<!doctype " + ten_mb);
    EXPECT_EQ(declaration.nodes.back().kind, NodeKind::Doctype);

    Document quote = parse_html("<p a=\"" + ten_mb);
    ASSERT_EQ(quote.nodes.back().attrs.size(), 1u);
    EXPECT_EQ(quote.nodes.back().attrs[0].value.size(), ten_mb.size());

    Document attrs = parse_html("<p" + repeat(" a=1", 100000) + ">x");
    EXPECT_EQ(attrs.nodes[3].attrs.size(), 100000u);

    // Unmatched end tags over a deep stack cost nothing each.
    Document misses =
        parse_html(repeat("<div>", 100000) + repeat("</x></span></p></li>", 100000) + "end");
    EXPECT_EQ(misses.nodes.back().text, "end");

    Document siblings = parse_html(repeat("<li>a", 200000));
    EXPECT_EQ(siblings.nodes[kBodyNode].children.size(), 200000u);
}

}  // namespace
}  // namespace ovix
