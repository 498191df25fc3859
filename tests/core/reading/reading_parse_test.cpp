// Reading mode's parser: references in attribute values and the title.
#include <gtest/gtest.h>

#include "html/html_parser.h"

namespace ovix {
namespace {

TEST(ReadingParse, AttributeValuesHaveTheirReferencesDecoded) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"?a=1&amp;b=2", "?a=1&b=2"},
        // A legacy name without ';' before '=' or a letter or digit stays in an attribute.
        {"?x=1&copy=2&copyx&copy;&copy.", "?x=1&copy=2&copyx©©."},
        {"&#x41;&#66;&#65", "ABA"},
        {"&", "&"},
    };
    for (const auto& [written, value] : cases) {
        const std::string html = "<a href=\"" + std::string(written) + "\">x</a>";
        const Document doc = parse_html(html, RenderMode::Reading);
        EXPECT_EQ(get_attr(doc, 3, "href"), value) << written;
        EXPECT_EQ(get_attr(parse_html(html), 3, "href"), written);
    }
}

TEST(ReadingParse, TitleIsDecodedAndItsWhiteSpaceCollapsed) {
    const Document doc =
        parse_html("<title>\n  Rust &amp;\n  Cargo  </title>", RenderMode::Reading);
    EXPECT_EQ(doc.title, "Rust & Cargo");
}

// Text before any element starts the body, as an element does; white space alone stays in
// the head, and a title's text is the title's.
TEST(ReadingParse, TextBeforeAnyElementStartsTheBody) {
    const struct {
        const char* html;
        const char* body_text;  // the body's first child's text
    } cases[] = {
        {"Hello <b>world</b>", "Hello "},
        {"<title>t</title>\n  Hi", "Hi"},
        {"<meta charset=utf-8>  <p>x", ""},
    };
    for (const auto& c : cases) {
        const Document doc = parse_html(c.html, RenderMode::Reading);
        const auto body = doc.nodes[kBodyNode].children;
        ASSERT_FALSE(body.empty()) << c.html;
        const Node first = doc.nodes[body.front()];
        EXPECT_EQ(first.kind == NodeKind::Text ? first.text : "", c.body_text) << c.html;
    }
    EXPECT_EQ(parse_html("<title>t</title>\n  Hi", RenderMode::Reading).title, "t");
}

// The html and body tags' attributes reach their elements, however the head runs before the
// body's tag; a body started by content takes none from a later tag.
TEST(ReadingParse, HtmlAndBodyTagsKeepTheirAttributes) {
    const struct {
        const char* html;
        const char* lang;
        const char* body_class;
    } cases[] = {
        {"<!DOCTYPE html><html lang=zh><head><title>x</title><style>b{}</style><script>'<body "
         "class=no>'</script></head><!-- <body class=no> --><body class=yes><p>x",
         "zh", "yes"},
        {"<html LANG=en><BODY Class=a class=b>", "en", "a"},
        {"<meta charset=utf-8><body class=&quot;q&quot;>x", nullptr, "\"q\""},
        {"<p>x<body class=late>", nullptr, nullptr},
        {"text<body class=late>", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const Document doc = parse_html(c.html, RenderMode::Reading);
        const auto lang = get_attr(doc, kHtmlNode, "lang");
        const auto body_class = get_attr(doc, kBodyNode, "class");
        EXPECT_EQ(lang.has_value(), c.lang != nullptr);
        if (lang && c.lang) EXPECT_EQ(*lang, c.lang);
        EXPECT_EQ(body_class.has_value(), c.body_class != nullptr);
        if (body_class && c.body_class) EXPECT_EQ(*body_class, c.body_class);
    }
    // Exact mode reads neither.
    EXPECT_FALSE(get_attr(parse_html(cases[1].html), kBodyNode, "class").has_value());
}

}  // namespace
}  // namespace ovix
