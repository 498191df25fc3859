// Selector texts to parsed structure.
#include <gtest/gtest.h>

#include <string>

#include "css/css_parser.h"

namespace ovix {
namespace {

// Turns parsed selectors back into a compact text, so that each case is one string comparison. A
// letter shows the kind of each simple selector, with its name in brackets; simple selectors of
// one compound stand side by side, and compounds are joined by " > " or a space. The tables record
// what this parser really yields, including for input that CSS would reject or read differently.
// Specificity is checked on the parsed selectors directly.
std::string describe_simple(const SimpleSelector& s) {
    switch (s.kind) {
        case SimpleSelectorKind::Type:
            return "T(" + s.name + ")";
        case SimpleSelectorKind::Class:
            return "C(" + s.name + ")";
        case SimpleSelectorKind::Id:
            return "I(" + s.name + ")";
        case SimpleSelectorKind::Attribute:
            return "A(" + s.name + ")";
        case SimpleSelectorKind::Universal:
            return "U";
    }
    return "?";
}

std::string describe(const Selector& selector) {
    std::string out;
    for (std::size_t i = 0; i < selector.compounds.size(); ++i) {
        // Combinator i - 1 joins compounds i - 1 and i, so n compounds need n - 1 combinators; the
        // check below catches a dangling one.
        if (i > 0) out += selector.combinators.at(i - 1) == Combinator::Child ? " > " : " ";
        for (const SimpleSelector& s : selector.compounds[i]) out += describe_simple(s);
    }
    EXPECT_EQ(selector.combinators.size() + 1, selector.compounds.size());
    return out;
}

std::string describe_list(std::string_view text) {
    std::string out;
    for (const Selector& s : parse_selector_list(text))
        out += (out.empty() ? "" : ", ") + describe(s);
    return out;
}

struct SelectorCase {
    const char* text;
    const char* expected;
};

// A `>` makes a child combinator only after whitespace: "div >p" does, "a> b" gives a plain
// descendant, and "a>b" runs together into one compound. `+` and `~` also end up as descendants.
// Pseudo-classes become type selectors, so "a:hover" is T(a)T(hover). Type names are lower-cased,
// while class and id names keep their case. An attribute keeps everything up to the bracket, value
// included.
TEST(SelectorParser, ReadsSelectorTexts) {
    const SelectorCase cases[] = {
        {"div.note#top", "T(div)C(note)I(top)"},
        {"H1", "T(h1)"},
        {".Note", "C(Note)"},
        {"#Main", "I(Main)"},
        {"#2col", "I(2col)"},
        {"2col", "T(col)"},
        {"#", "I()"},
        {".", "C()"},
        {"*", "U"},
        {"*.x", "UC(x)"},
        {"a:hover", "T(a)T(hover)"},
        {"li:nth-child(2n+1)", "T(li)T(nth-child)T(n)"},
        {"p::before", "T(p)T(before)"},
        {"-moz-x _y", "T(-moz-x) T(_y)"},
        {"\u00C4Bc", "T(\u00E4bc)"},
        {"div > p", "T(div) > T(p)"},
        {"div >p", "T(div) > T(p)"},
        {"div > > p", "T(div) > T(p)"},
        {"div p", "T(div) T(p)"},
        {"div\t\n p", "T(div) T(p)"},
        {"div + p", "T(div) T(p)"},
        {"div ~ p", "T(div) T(p)"},
        {"a> b", "T(a) T(b)"},
        {"a>b", "T(a)T(b)"},
        {"> p", "T(p)"},
        {"ul > li > a", "T(ul) > T(li) > T(a)"},
        {"ul li > a", "T(ul) T(li) > T(a)"},
        {"div > :hover p", "T(div) > T(hover) T(p)"},
        {"input[type=\"text\"]", "T(input)A(type=\"text\")"},
        {"[href]a", "A(href)T(a)"},
        {"[open", "A(open)"},
        {"[ data-x ]", "A() T(data-x)"},
        {"@media (max-width: 600px)", "T(media) T(max-width) T(px)"},
    };
    for (const SelectorCase& c : cases) EXPECT_EQ(describe_list(c.text), c.expected) << c.text;
}

// The text is split at commas before anything else, and a piece without a simple selector is
// dropped rather than voiding the whole list as in CSS.
TEST(SelectorParser, ListKeepsOnlyUsableSelectors) {
    const SelectorCase cases[] = {
        {"a, , b", "T(a), T(b)"},
        {"a, b,", "T(a), T(b)"},
        {",", ""},
        {"", ""},
        {">", ""},
        {"+", ""},
        {"a, >, b", "T(a), T(b)"},
        {" h1 , .Note ", "T(h1), C(Note)"},
        {"[a,b]", "A(a), T(b)"},  // the comma splits first
        {"   ", ""},
        {"\n\t", ""},
        {"a,\t,b", "T(a), T(b)"},
        {"+ ~", ""},  // tokens that yield no simple selector leave no compound
        {":+~()>=", ""},
        {"p#x.y[z]*, a", "T(p)I(x)C(y)A(z)U, T(a)"},
    };
    for (const SelectorCase& c : cases) EXPECT_EQ(describe_list(c.text), c.expected) << c.text;
}

// The three numbers count ids, then classes and attributes, then types; `*` adds nothing. "[x].y#z
// div > *" has one id, a class and an attribute, and one type: {1, 2, 1}. "a:hover" counts two
// types because the parser reads "hover" as one.
TEST(SelectorParser, Specificity) {
    struct Case {
        const char* text;
        Specificity expected;
    };
    const Case cases[] = {
        {"*", {0, 0, 0}},       {"p", {0, 0, 1}},
        {"#a .b c", {1, 1, 1}}, {"[x].y#z div > *", {1, 2, 1}},
        {"a:hover", {0, 0, 2}}, {"#a#b", {2, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto list = parse_selector_list(c.text);
        ASSERT_EQ(list.size(), 1u) << c.text;
        EXPECT_EQ(specificity_of(list[0]), c.expected) << c.text;
    }
    // Earlier numbers decide first: one id outranks any number of classes and types.
    EXPECT_LT((Specificity{0, 5, 9}), (Specificity{1, 0, 0}));
    EXPECT_LT((Specificity{0, 1, 0}), (Specificity{0, 1, 1}));
}

}  // namespace
}  // namespace ovix
