// Input -> tree tables for the reading loop and the start- and end-tag rules.
#include <gtest/gtest.h>

#include "html/html_parser.h"
#include "tree_dump.h"

namespace ovix {
namespace {

using testing_html::check_tree_shape;
using testing_html::dump_tree;

// Pairs an input with the dump of its expected tree, the form used by the tables below. Each case
// is parsed, dumped and compared, and the tree then goes through a shape check. In a dump, round
// brackets hold children, square brackets hold attributes, quoted strings are text nodes, and !c
// and !d stand for comments and declarations. The expected trees are this parser's own rules and
// often differ from those of the HTML standard.
struct TreeCase {
    std::string_view html;
    std::string_view tree;
};

void expect_trees(std::initializer_list<TreeCase> cases) {
    for (const TreeCase& k : cases) {
        // Adds the input to any failure message, since all cases of a table share the same checks.
        SCOPED_TRACE(k.html);
        Document doc = parse_html(k.html);
        EXPECT_EQ(dump_tree(doc), k.tree);
        check_tree_shape(doc);
    }
}

// The html, head and body nodes exist even for empty input. Reading starts in head, so leading
// text, images and line breaks stay there until a tag such as `<p>` or `<b>` moves on to body.
// After `</head>` or `</body>`, text hangs directly under html, but a following `<p>` goes into
// body again. Trailing spaces, tabs and line breaks are cut from text, and text made only of them
// is dropped; a no-break space or form feed is kept.
TEST(ParseHtml, SkeletonAndWhereTextLands) {
    Document empty = parse_html("");
    ASSERT_EQ(empty.nodes.size(), 3u);
    EXPECT_EQ(tag_name(empty, kHtmlNode), "html");
    EXPECT_EQ(tag_name(empty, kHeadNode), "head");
    EXPECT_EQ(tag_name(empty, kBodyNode), "body");
    expect_trees({
        {"", "html(head body)"},
        {"Hello <b>world</b>", R"(html(head("Hello") body(b("world"))))"},
        {"just text", R"(html(head("just text") body))"},
        {"  lead  and  inner \n\t\r ", R"(html(head("  lead  and  inner") body))"},
        {"<p>x\xC2\xA0</p><p>\f</p>", "html(head body(p(\"x\xC2\xA0\") p(\"\f\")))"},
        {"<p> \n </p>", "html(head body(p))"},
        {"<img src=a.png><br>after", R"(html(head(img[src="a.png"] br "after") body))"},
        {"<title>T</title><meta charset=utf-8><p>x",
         R"(html(head(title("T") meta[charset="utf-8"]) body(p("x"))))"},
        {"<base><noscript>n</noscript><template><p>t",
         R"(html(head(base(noscript("n") template(p("t")))) body))"},
        {"<div>a</div></body>tail", R"(html(head body(div("a")) "tail"))"},
        {"<div>a</div></body><p>x</p>", R"(html(head body(div("a") p("x"))))"},
        {"</head>x<i>y", R"(html(head body(i("y")) "x"))"},
        {"<body class=\"x\"><BODY id=y>z", R"(html(head body("z")))"},
        {"<div><body>x", R"(html(head body(div "x")))"},
        {"<html lang=en><head><head>x", R"(html(head("x") body))"},
        {"<p>a<head><meta>b</p>c", R"(html(head(meta "b") body(p("a") "c")))"},
        {"<div></html>x", R"(html(head body(div("x"))))"},
    });
}

// A `<` that starts no tag becomes text in a node of its own: "a < b" gives "a" and "< b". Digits
// and hyphens may start a name, so "x<3" opens an element named 3. A zero-width space is neither a
// name character nor a separator that vanishes: after "<a" it becomes an attribute.
TEST(ParseHtml, LessThanSignsAndNames) {
    expect_trees({
        {"a < b", R"(html(head("a" "< b") body))"},
        {"x<3", R"(html(head("x") body(3)))"},
        {"<<p>", R"(html(head("<") body(p)))"},
        {"a<", R"(html(head("a" "<") body))"},
        {"<-x>", R"(html(head body(-x)))"},
        {"<a-b>c", R"(html(head body(a-b("c"))))"},
        {"<P CLASS=Intro>", R"(html(head body(p[class="Intro"])))"},
        {"<DIV>x</Div>y", R"(html(head body(div("x") "y")))"},
        // Full lower-casing: İ becomes i + U+0307, in start and end tags alike.
        {"<D\xC4\xB0V>x</d\xC4\xB0v>y", "html(head body(di\xCC\x87v(\"x\") \"y\"))"},
        {"<\xCE\xA9mega>x</\xCF\x89MEGA>y", "html(head body(\xCF\x89mega(\"x\") \"y\"))"},
        {"<\xE4\xB8\xAD\xE6\x96\x87>x", "html(head body(\xE4\xB8\xAD\xE6\x96\x87(\"x\")))"},
        {"<h\xD9\xA3>x", "html(head body(h\xD9\xA3(\"x\")))"},  // Arabic-Indic digit
        {"<a\xC2\xBD>x", "html(head body(a\xC2\xBD(\"x\")))"},  // No: vulgar fraction
        {"<\xE2\x80\x8B>", "html(head(\"<\xE2\x80\x8B>\") body)"},
        {"<a\xE2\x80\x8B>", "html(head body(a[\xE2\x80\x8B=\"\"]))"},
    });
}

// Only the name in an end tag counts, and whatever follows it is skipped. Closing `div` also
// closes the `span` open inside it. An end tag that matches nothing open is ignored, though it
// still splits the text around it into two nodes. One cut off by the end of input leaves no text
// behind.
TEST(ParseHtml, EndTags) {
    expect_trees({
        {"<div>x</div foo>y", R"(html(head body(div("x") "y")))"},
        {"<div>x</div\xC2\xA0z>y", R"(html(head body(div("x") "y")))"},
        {"<div>x</>y", R"(html(head body(div("x" "y"))))"},
        {"<div>x</p>y", R"(html(head body(div("x" "y"))))"},
        {"<div><span>x</div>y", R"(html(head body(div(span("x")) "y")))"},
        {"<div>x</div", R"(html(head body(div("x"))))"},
        {"<b>x</", R"(html(head body(b("x"))))"},
    });
}

// A new `li` closes the open one even across a nested list: in the `ul` case the inner `ul` stays
// empty, "b" joins the outer list, the first `</ul>` closes that list and the second matches
// nothing. Likewise a new `p` closes an earlier one through an open `span`. A `br` or `hr` does
// not close a paragraph, and links nest.
TEST(ParseHtml, ImplicitClosing) {
    expect_trees({
        {"<p>one<p>two", R"(html(head body(p("one") p("two"))))"},
        {"<p>one<div>two", R"(html(head body(p("one") div("two"))))"},
        {"<p>a<h1>b<p>c<pre>d", R"(html(head body(p("a") h1("b" p("c") pre("d")))))"},
        {"<p>a<span>b<p>c", R"(html(head body(p("a" span("b")) p("c"))))"},
        {"<p>a<br>b<hr>c", R"(html(head body(p("a" br "b" hr "c"))))"},
        {"<ul><li>a<ul><li>b</ul></ul>", R"(html(head body(ul(li("a" ul) li("b")))))"},
        {"<li>a<div><li>b", R"(html(head body(li("a" div) li("b"))))"},
        {"<table><tr><td>1<td>2<tr><td>3",
         R"(html(head body(table(tr(td("1") td("2")) tr(td("3"))))))"},
        {"<tr><th>a<td>b<th>c", R"(html(head body(tr(th("a") td("b") th("c")))))"},
        {"<select><option>a<option>b</select>",
         R"(html(head body(select(option("a") option("b")))))"},
        {"<a href=x>one<a href=y>two</a></a>",
         R"(html(head body(a[href="x"]("one" a[href="y"]("two")))))"},
    });
}

// The slash is honoured on `span`, `b` and `i`, even with a space or attributes after it, so the
// text lands beside them. On `div`, `p`, `title` and `head` it has no effect and the text goes
// inside.
TEST(ParseHtml, SelfClosingTags) {
    expect_trees({
        {"<span/>text", R"(html(head body(span "text")))"},
        {"<div/>text", R"(html(head body(div("text"))))"},
        {"<p/>a<p/>b", R"(html(head body(p("a") p("b"))))"},
        {"<br/>x", R"(html(head(br "x") body))"},
        {"<b/ >x", R"(html(head body(b "x")))"},
        {"<i / class=c>x", R"(html(head body(i[class="c"] "x")))"},
        {"<title/>Hi</title>x", R"(html(head(title("Hi") "x") body))"},
        {"<head/>x", R"(html(head("x") body))"},
    });
}

// The closing "-->" must come after the whole opening "<!--", so "<!-->x-->" ends at the second
// one and "<!--->x" never ends. A declaration is told from text by length: "<!abcdef>" with 9
// characters is one, "<!abcde>" with 8 is not. The five emoji also make 8 characters, though 13
// UTF-16 units, so code points are what counts. Text that begins this way runs on into what
// follows, as in "<!x>b".
TEST(ParseHtml, CommentsAndDeclarations) {
    expect_trees({
        {"<!-- c -->x", R"(html(head(!c "x") body))"},
        {"a<!---->b", R"(html(head("a" !c "b") body))"},
        {"<!-- unterminated <p>x</p>", "html(head(!c) body)"},
        {"<!-->x-->y", R"(html(head(!c "y") body))"},
        {"<!--->x", "html(head(!c) body)"},
        {"<!--", "html(head(!c) body)"},
        {"<!-", R"(html(head("<!-") body))"},
        {"<!x>", R"(html(head("<!x>") body))"},
        {"<!doctype html><p>x", R"(html(head(!d) body(p("x"))))"},
        {"<!DOCTYPE html", "html(head(!d) body)"},
        {"<!abcdef>", "html(head(!d) body)"},
        {"<!abcde>", R"(html(head("<!abcde>") body))"},
        {"<!-abcdef>z", R"(html(head(!d "z") body))"},
        {"<p>a<!x>b", R"(html(head body(p("a" "<!x>b"))))"},
        // Characters are counted, not bytes: 7 characters (15 bytes) stay text.
        {"<!\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87>",
         "html(head(\"<!\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87>\") body)"},
        {"<!\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87>x",
         R"(html(head(!d "x") body))"},
        {"<!\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         ">",
         "html(head(\"<!\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "\xF0\x9F\x98\x80>\") body)"},
    });
}

}  // namespace
}  // namespace ovix
