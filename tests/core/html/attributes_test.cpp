// Attribute forms of start tags and the attribute query.
#include <gtest/gtest.h>

#include "html/html_parser.h"
#include "tree_dump.h"

namespace ovix {
namespace {

using testing_html::dump_tree;

// Parses small start tags and compares the dumped tree, then queries attributes on a parsed
// document. Names are stored lower-cased and values exactly as written, with entities such as
// "&amp;" left undecoded. Repeated attributes all stay on the node in source order, and the lookup
// picks the first.
TEST(ParseHtmlAttributes, Forms) {
    // An unquoted value takes in a slash, so "<span a=b/>" does not close itself and "x" lands
    // inside; with a space before the slash, "x" lands beside it. An unclosed quote runs to the
    // end of the input. The dump does not escape quotes within values.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<p a='1' b=\"2 > 3\" c=/x/ d e = f g=>",
         R"(html(head body(p[a="1",b="2 > 3",c="/x/",d="",e="f",g=""])))"},
        {"<p a=\"it's\" b='say \"hi\"'>", R"(html(head body(p[a="it's",b="say "hi""])))"},
        {"<p a=\"line\nbreak/\">", "html(head body(p[a=\"line\nbreak/\"]))"},
        {"<p a=\"unterminated>x</p>", R"(html(head body(p[a="unterminated>x</p>"])))"},
        {"<p a='b>", R"(html(head body(p[a="b>"])))"},
        {"<p a=b", R"(html(head body(p[a="b"])))"},
        {"<p a=", R"(html(head body(p[a=""])))"},
        {"<p a", R"(html(head body(p[a=""])))"},
        {"<p/a=1>x", R"(html(head body(p[a="1"]("x"))))"},
        {"<p =x>", R"(html(head body(p[="x"])))"},
        {"<p a\"b=c>", R"(html(head body(p[a"b="c"])))"},
        {"<p a=b/>x", R"(html(head body(p[a="b/"]("x"))))"},
        {"<span a=b/>x", R"(html(head body(span[a="b/"]("x"))))"},
        {"<span a=b />x", R"(html(head body(span[a="b"] "x")))"},
        {"<a href=x href=y HREF=z>", R"(html(head body(a[href="x",href="y",href="z"])))"},
        {"<p CLASS=Intro DATA-X=\"&amp;\">&amp;",
         R"(html(head body(p[class="Intro",data-x="&amp;"]("&amp;"))))"},
        // White_Space beyond ASCII separates attributes and ends unquoted values.
        {"<p\xC2\xA0"
         "class=x\xE3\x80\x80id=y>",
         R"(html(head body(p[class="x",id="y"])))"},
        {"<p \xC3\x84\xC4\xB0=1>", "html(head body(p[\xC3\xA4i\xCC\x87=\"1\"]))"},
        {"<input disabled>", R"(html(head(input[disabled=""]) body))"},
    };
    for (const auto& [html, tree] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(dump_tree(parse_html(html)), tree);
    }
}

TEST(ParseHtmlAttributes, GetAttrTakesFirstAndSeesEmptyValues) {
    Document doc = parse_html("<a href=x href=y title>t</a><input disabled>");
    // Stops the test here if the count is wrong, since both children are indexed below.
    ASSERT_EQ(doc.nodes[kBodyNode].children.size(), 2u);
    NodeId a = doc.nodes[kBodyNode].children[0];
    EXPECT_EQ(get_attr(doc, a, "href"), "x");
    EXPECT_EQ(get_attr(doc, a, "title"), "");
    // The query is compared as given, so upper case never matches the lower-cased stored name.
    EXPECT_EQ(get_attr(doc, a, "HREF"), std::nullopt);
    EXPECT_EQ(get_attr(doc, a, "id"), std::nullopt);
    NodeId input = doc.nodes[kBodyNode].children[1];
    EXPECT_EQ(tag_name(doc, input), "input");
    EXPECT_TRUE(get_attr(doc, input, "disabled").has_value());
    ASSERT_EQ(doc.nodes[a].children.size(), 1u);
    NodeId text = doc.nodes[a].children[0];
    // Text nodes have no tag name and no attributes; asking for either is allowed and gives an
    // empty result.
    EXPECT_EQ(tag_name(doc, text), "");
    EXPECT_EQ(get_attr(doc, text, "href"), std::nullopt);
}

// These three tags refer to nodes that exist from the start, and their attributes are not copied
// there.
TEST(ParseHtmlAttributes, BodyHtmlAndHeadTagsDropTheirAttributes) {
    Document doc = parse_html("<html lang=en><head id=h><body class=\"x\">");
    for (NodeId id : {kHtmlNode, kHeadNode, kBodyNode}) EXPECT_TRUE(doc.nodes[id].attrs.empty());
}

}  // namespace
}  // namespace ovix
