// Style texts to rules, and declaration blocks to declarations.
#include <gtest/gtest.h>

#include <string>

#include "css/css_parser.h"

namespace ovix {
namespace {

// Writes parsed rules and declarations back as text and compares them with tables of expected
// strings. A style text passes through selectors and then declarations, while a bare block goes
// straight to declarations. The expected strings fix the parser's own recovery from broken input,
// which in places differs from standard CSS. The last test checks only counts, on very long input.
std::string describe_declarations(const std::vector<Declaration>& declarations) {
    std::string out;
    for (const Declaration& d : declarations) out += d.property + ":" + d.value + ";";
    return out;
}

// Names are printed almost as CSS, with no spaces around `>`, so "div >p" and "div > p" both come
// out as "div>p".
std::string describe_selector(const Selector& selector) {
    std::string out;
    for (std::size_t i = 0; i < selector.compounds.size(); ++i) {
        if (i > 0) out += selector.combinators[i - 1] == Combinator::Child ? ">" : " ";
        for (const SimpleSelector& s : selector.compounds[i]) {
            switch (s.kind) {
                case SimpleSelectorKind::Type:
                    out += s.name;
                    break;
                case SimpleSelectorKind::Class:
                    out += "." + s.name;
                    break;
                case SimpleSelectorKind::Id:
                    out += "#" + s.name;
                    break;
                case SimpleSelectorKind::Attribute:
                    out += "[" + s.name + "]";
                    break;
                case SimpleSelectorKind::Universal:
                    out += "*";
                    break;
            }
        }
    }
    return out;
}

// "sel, sel {prop:value;...}" per rule, one rule after another.
std::string describe_sheet(std::string_view text) {
    std::string out;
    // The loop binds to a member of the temporary sheet, which keeps the whole sheet alive until
    // the loop ends.
    for (const Rule& rule : parse_stylesheet(text).rules) {
        // A rule whose selectors all drop out must not reach the list, as with "{x:1}".
        EXPECT_FALSE(rule.selectors.empty());
        for (std::size_t i = 0; i < rule.selectors.size(); ++i)
            out += (i > 0 ? ", " : "") + describe_selector(rule.selectors[i]);
        out += " {" + describe_declarations(rule.declarations) + "}";
    }
    return out;
}

struct SheetCase {
    const char* text;
    const char* expected;
};

// At-rules get no special treatment: the prelude is read as a selector, and nested rules turn into
// odd declarations such as ".a { color" with value "red". Comments are removed between rules and
// ahead of a declaration, but stay inside a value. Without a colon, a semicolon ends nothing, so
// "color red; margin: 0" is one declaration named "color red; margin". Property names are
// lower-cased; values keep their case and inner spacing. A block still open at the end of the text
// counts as closed there.
TEST(StylesheetParser, ReadsStyleTexts) {
    const SheetCase cases[] = {
        {"", ""},
        {" \n\t /* only a comment */ ", ""},
        {"p{color:red}", "p {color:red;}"},
        {"H1 , .Note{ COLOR : Red }", "h1, .Note {color:Red;}"},
        {"a, , b {x:1}", "a, b {x:1;}"},
        {"a, b, {x:1}", "a, b {x:1;}"},
        {"{x:1} , {y:2} p{}", "p {}"},
        {"div > p, div >p, div > > p{}", "div>p, div>p, div>p {}"},
        {"ul li > a {}", "ul li>a {}"},
        {"/* lead */ p{} /* mid */ q{}", "p {}q {}"},
        {"p /* not a comment here */ {}", "p * not a comment here * {}"},
        {"@media (max-width: 600px) { .a { color: red } } p { color: blue }",
         "media max-width px {.a { color:red;}p {color:blue;}"},
        {"@import url(x.css); p{color:red}", "import urlx.css p {color:red;}"},
        {"p{color:red/* c */;margin:0}", "p {color:red/* c */;margin:0;}"},
        {"p{/* c */color:red;/* d */}", "p {color:red;}"},
        // Quotes do not hide braces from the block: the first unbalanced "}" closes it.
        {"p{font-family:\"a;b}c\";color:red}", "p {font-family:\"a;b;}"},
        {"p{content:\"{;}\";color:red}", "p {content:\"{;}\";color:red;}"},
        {"p{content:'x\"y';color:red}", "p {content:'x\"y';color:red;}"},
        {"p{color:red !important}", "p {color:red !important;}"},
        {"p{color:red", "p {color:red;}"},
        {"p{color:red; a{b:c}", "p {color:red;a{b:c;}"},
        {"a{b{c}d}e{f:g}", "a {}e {f:g;}"},
        {"p{} q", "p {}"},
        {"p", ""},
        {"p{}}q{x:y}", "p {}q {x:y;}"},
        {"x{:red; color:; : ;}", "x {}"},
        {"x{color red; margin: 0}", "x {color red; margin:0;}"},
        {"x{color red}", "x {}"},
        {"p{content:'abc;color:red}", "p {content:'abc;color:red;}"},
        {"/*/ p{}", ""},
        {"p{} /* unterminated", "p {}"},
        {"p{a:1}/**/q{b:2}", "p {a:1;}q {b:2;}"},
        {"P{ Margin-Top :  1PX  2px ;}", "p {margin-top:1PX  2px;}"},
        {"\u3000p\u3000{\u3000color\u3000:\u3000red\u3000}", "p {color:red;}"},
    };
    for (const SheetCase& c : cases) EXPECT_EQ(describe_sheet(c.text), c.expected) << c.text;
}

// With no enclosing block to close, a `}` outside quotes simply ends a declaration, so "a:b}c:d"
// gives two. Inside quotes, both `;` and `}` belong to the value, and an unclosed quote takes in
// the rest of the text.
TEST(StylesheetParser, ReadsDeclarationBlocks) {
    const SheetCase cases[] = {
        {"", ""},
        {";;  ;", ""},
        {"color: red; margin: 0 auto", "color:red;margin:0 auto;"},
        {"COLOR:Red", "color:Red;"},
        {"a:b}c:d", "a:b;c:d;"},
        {"a:\"x;y\"", "a:\"x;y\";"},
        {"font-family:\"a;b}c\";color:red", "font-family:\"a;b}c\";color:red;"},
        {"a:'unclosed; b:c", "a:'unclosed; b:c;"},
        {"no colon here", ""},
        {"a:1; trailing words", "a:1;"},
        {"/* x */ a:1 /* y */", "a:1 /* y */;"},
        {"width: 10px !important", "width:10px !important;"},
    };
    for (const SheetCase& c : cases)
        EXPECT_EQ(describe_declarations(parse_declarations(c.text)), c.expected) << c.text;
}

TEST(StylesheetParser, HugeAndUnbalancedInputsAreRead) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "a{b:c}";
    EXPECT_EQ(parse_stylesheet(many).rules.size(), 100000u);

    // Braces alone give no rule, for lack of a selector; with "p" in front, the same run is one
    // unclosed block and one rule.
    EXPECT_EQ(parse_stylesheet(std::string(100000, '{')).rules.size(), 0u);
    EXPECT_EQ(parse_stylesheet("p" + std::string(100000, '{')).rules.size(), 1u);
    EXPECT_EQ(parse_stylesheet(std::string(100000, '}')).rules.size(), 0u);
    // Quotes ahead of a block do not hide its opening brace, so the rule is still found.
    EXPECT_EQ(parse_stylesheet(std::string(50000, '"') + "p{a:b}").rules.size(), 1u);
    // Each colon has an empty property name before it, so no declaration results.
    EXPECT_EQ(parse_declarations(std::string(100000, ':')).size(), 0u);
}

}  // namespace
}  // namespace ovix
