// Raw-text elements, the title rule and the style text rule.
#include <gtest/gtest.h>

#include "html/html_parser.h"
#include "tree_dump.h"

namespace ovix {
namespace {

using testing_html::dump_tree;

// Raw content runs to the first end tag pattern for the open element, in any ASCII case, or to the
// end of the input. In the "</scripts>" row the content stops after "a"; that tag does not close
// the script, so "b" becomes a second text child and only the real end tag lets "c" land in head.
// Entities stay as written, white space at the end is dropped, a blank script gets no child, and
// the slash in "<textarea/>" does not close it.
TEST(ParseHtmlRawText, ContentUpToTheEndTag) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<script>if (a</b) {}</script>", R"(html(head(script("if (a</b) {}")) body))"},
        {"<script>x</SCRIPT>y", R"(html(head(script("x") "y") body))"},
        {"<script>x</ScRiPt >y", R"(html(head(script("x") "y") body))"},
        // The pattern needs nothing after it, but the end tag then names "scripts".
        {"<script>a</scripts>b</script>c", R"(html(head(script("a" "b") "c") body))"},
        // Only ASCII letters fold: U+0130 does not match 'i'.
        {"<script>a</SCR\xC4\xB0PT>b", "html(head(script(\"a</SCR\xC4\xB0PT>b\")) body)"},
        {"<script><!-- <p> </script>", R"(html(head(script("<!-- <p>")) body))"},
        {"<script>unterminated <b>", R"(html(head(script("unterminated <b>")) body))"},
        {"<script></script>x", R"(html(head(script "x") body))"},
        {"<script>  \n</script>", "html(head(script) body)"},
        {"<style>a{}</style", R"(html(head(style("a{}")) body))"},
        {"<textarea><b>&amp;</b></textarea>x", R"(html(head body(textarea("<b>&amp;</b>") "x")))"},
        {"<p>a<textarea/>b</textarea>", R"(html(head body(p("a" textarea("b")))))"},
        {"<title>a</p>b</title>", R"(html(head(title("a</p>b")) body))"},
        {"<script>x</script", R"(html(head(script("x")) body))"},
        {"<script>x</scrip", R"(html(head(script("x</scrip")) body))"},
    };
    for (const auto& [html, tree] : cases) {
        SCOPED_TRACE(html);
        // Comparing the whole dump also pins where the text after the end tag goes: it stays in
        // head after a script but sits in body after a textarea.
        EXPECT_EQ(dump_tree(parse_html(html)), tree);
    }
}

// White space is trimmed at both ends, U+00A0, U+3000 and U+2003 included, but kept inside. A
// title that is blank after trimming does not count, so the search goes on to the next one, even
// deep in body. In the last row "c" belongs to the b element, not to the title itself, so "a"
// stands.
TEST(DocumentTitle, FirstNonBlankTitleWins) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"<title> My  Page </title>", "My  Page"},
        {"<title>\xC2\xA0\xE3\x80\x80Wide\xE2\x80\x83</title>", "Wide"},
        {"<title>a\n b</title>", "a\n b"},
        {"<title></title><title>Second</title>", "Second"},
        {"<title>  </title><title>Second</title>", "Second"},
        {"<title>First</title><title>Second</title>", "First"},
        {"<title>Tom &amp; Jerry</title>", "Tom &amp; Jerry"},
        {"<body><div><title>Deep</title></div>", "Deep"},
        {"<p>x</p><head><title>Late</title>", "Late"},
        {"<TITLE>Upper</TITLE>", "Upper"},
        {"<title>unterminated", "unterminated"},
        // Several text children: each sets the title in turn.
        {"<title>a</titlex>b</title>", "b"},
        {"<title>a</titlex><b>c</b> </title>", "a"},
    };
    for (const auto& [html, title] : cases) {
        SCOPED_TRACE(html);
        Document doc = parse_html(html);
        EXPECT_EQ(doc.title, title);
        // The field filled in by parsing and the query on the finished tree have to agree.
        EXPECT_EQ(document_title(doc), title);
    }
}

// Each style element adds its text and one line break, so an empty one still gives "\n".
// Attributes such as media do not filter anything. The order is that of the tree, not of the
// source: the style in head comes out before the one in body although it was written later.
TEST(StyleText, EveryStyleElementInDocumentOrder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"<style>a{}</style><style>b{}</style>", "a{}\nb{}\n"},
        {"<style></style>", "\n"},
        {"<style media=print type=x>a{}</style><body><style>b{}</style>", "a{}\nb{}\n"},
        {"<p style=\"color:red\"><link rel=stylesheet href=x.css>", ""},
        {"<style>  a { }  \n</style>", "  a { }\n"},
        {"<style>a</stylex><style>b</style>", "a\nb\n"},
        {"<body><style>late</style><head><style>early</style>", "early\nlate\n"},
        {"<style>unterminated", "unterminated\n"},
    };
    for (const auto& [html, text] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(collect_style_text(parse_html(html)), text);
    }
}

}  // namespace
}  // namespace ovix
