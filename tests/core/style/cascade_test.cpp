// Cascade fixtures: pages in, computed styles and hidden flags out.
#include <gtest/gtest.h>

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "reference/reference.h"
#include "style/cascade.h"
#include "style_test_support.h"

namespace ovix {
namespace {

using reference::matches_selector;

using testing_support::DocBuilder;

// A parsed page with its styles; elements are found by their id attribute.
struct StyledPage {
    // The initialisers run in the order the members are declared below, and each step reads the
    // one before: styles need the parsed doc, and hidden needs both. The stylesheet is the page's
    // own style text, so a fixture carries markup and rules in one string.
    explicit StyledPage(std::string_view html)
        : doc(parse_html(html)),
          styles(compute_styles(doc, parse_stylesheet(collect_style_text(doc)))),
          hidden(compute_hidden(doc, styles)) {}

    // Scans nodes in index order, so with duplicate ids the lowest node wins. A missing id records
    // a non-fatal failure and returns node 0, which keeps the caller's indexing valid while the
    // test is already marked as failed.
    NodeId find(std::string_view id) const {
        for (NodeId n = 0; n < doc.nodes.size(); ++n)
            if (get_attr(doc, n, "id") == id) return n;
        ADD_FAILURE() << "no element with id " << id;
        return 0;
    }
    // Looks at direct children and skips text nested deeper: for "x<span>y</span>" it gives the
    // node of "x". If there is no text it records a failure and falls back to node 0, as find
    // does.
    NodeId first_text(std::string_view id) const {
        for (NodeId child : doc.nodes[find(id)].children)
            if (doc.nodes[child].kind == NodeKind::Text) return child;
        ADD_FAILURE() << "no text in " << id;
        return 0;
    }
    // The reference points into this page's table. The one-line tests call it on a temporary page,
    // which is fine because the value is compared before the full expression ends; storing the
    // reference from a temporary would leave it dangling.
    const ComputedStyle& of(std::string_view id) const { return styles[find(id)]; }
    const ComputedStyle& text_of(std::string_view id) const { return styles[first_text(id)]; }

    // Keep these three in this order, since it sets the order in which the constructor fills them.
    Document doc;
    StyleTable styles;
    std::vector<bool> hidden;
};

constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};
constexpr Color kGreen{0, 128, 0};
// Same value as the built-in colour of the a tag, 26,80,255 in the user agent table.
constexpr Color kLink{26, 80, 255};

TEST(Cascade, SpecificityBeatsOrderAndLaterRulesWinTies) {
    // This check and the next swap the two rules: the class selector beats the type selector
    // whether it comes first or second.
    EXPECT_EQ(
        StyledPage("<style>p{color:red} .x{color:blue}</style><p id=t class=x>a").of("t").color,
        kBlue);
    EXPECT_EQ(
        StyledPage("<style>.x{color:blue} p{color:red}</style><p id=t class=x>a").of("t").color,
        kBlue);
    EXPECT_EQ(StyledPage("<style>p{color:red} p{color:green}</style><p id=t>a").of("t").color,
              kGreen);
    // Two type selectors outrank one, so red holds although green comes later.
    EXPECT_EQ(StyledPage("<style>body p{color:red} p{color:green}</style><p id=t>a").of("t").color,
              kRed);
    // The style attribute beats even an id selector.
    EXPECT_EQ(StyledPage("<style>#t{color:red}</style><p id=t style='color: blue'>a").of("t").color,
              kBlue);
    // Inside one rule the later declaration wins; the importance marker gives no precedence.
    EXPECT_EQ(StyledPage("<style>p{color:blue;color:red} p{color:green !important}</style>"
                         "<p id=t>a")
                  .of("t")
                  .color,
              kRed);
}

// The relative value bolder makes the number of applications visible, since a plain weight would
// look the same after one or two. The expected values fit a step of 200 from 400: two matching
// selectors in one rule give 400 + 200 + 200 = 800.
TEST(Cascade, RuleAppliesOncePerMatchingSelector) {
    EXPECT_EQ(StyledPage("<style>p, .x {font-weight: bolder}</style><p id=t class=x>a")
                  .of("t")
                  .font_weight,
              800);
    // A class name repeated in the attribute is still one match of one selector, so the weight
    // rises once, to 600.
    EXPECT_EQ(StyledPage("<style>.x {font-weight: bolder}</style><p id=t class='x x'>a")
                  .of("t")
                  .font_weight,
              600);
    // The tab separates the two class names, so both selectors match and the rule applies twice.
    EXPECT_EQ(StyledPage("<style>.x, .y {font-weight: bolder}</style><p id=t class='x\ty'>a")
                  .of("t")
                  .font_weight,
              800);
}

TEST(Cascade, FontSizeIsNotInheritedButEmRefersToTheParent) {
    const StyledPage page(
        "<style>div{font-size:24px} .big{font-size:20px} p{font-size:2em} i{font-size:50%}</style>"
        "<div id=d>text<span id=s>x</span></div>"
        "<div class=big><p id=p>y<i id=i>z</i></p></div>");
    // The text node shows its parent's 24px, while the span beside it starts again from the
    // default 16.
    EXPECT_EQ(page.text_of("d").font_size, 24);
    EXPECT_EQ(page.of("s").font_size, 16);
    // The class rule beats the div rule, so the parent is 20px and 2em gives 2 * 20 = 40. The i
    // inside then takes 50% of 40, which is 20.
    EXPECT_EQ(page.of("p").font_size, 40);
    EXPECT_EQ(page.of("i").font_size, 20);
    EXPECT_EQ(page.text_of("i").font_size, 20);
}

// The body sets every inheritable value away from its default, so a tag that shows another value
// must have kept its own. The p has no such value and takes them all from the body.
TEST(Cascade, InheritanceKeepsTheTagsOwnValues) {
    const StyledPage page(
        "<style>body{font-weight:100; color:green; font-family:serif; line-height:2;"
        " text-align:center; text-decoration:underline}</style>"
        "<b id=b>x<span id=s>y</span></b><code id=c>z</code><blockquote id=q>q</blockquote>"
        "<h2 id=h>h</h2><table><tr><td id=td>d<th id=th>h</th></td></tr></table><p id=p>p</p>");
    EXPECT_EQ(page.text_of("b").font_weight, 700);
    // The span has no weight of its own and takes 700 from the b, its nearest parent, not 100 from
    // the body.
    EXPECT_EQ(page.of("s").font_weight, 700);
    EXPECT_EQ(page.of("h").font_weight, 700);
    // The td's own weight equals the default 400 and is still kept against the body's 100. A check
    // for "differs from the default" would therefore miss it.
    EXPECT_EQ(page.of("td").font_weight, 400);
    EXPECT_EQ(page.of("th").font_weight, 700);
    EXPECT_EQ(page.of("p").font_weight, 100);
    EXPECT_EQ(page.of("c").font_family, "monospace");
    EXPECT_EQ(page.of("p").font_family, "serif");
    EXPECT_EQ(page.of("q").color, (Color{90, 90, 90}));
    EXPECT_EQ(page.of("p").color, kGreen);
    EXPECT_EQ(page.of("p").line_height, 2);
    EXPECT_EQ(page.of("p").text_align, TextAlign::Center);
    EXPECT_FALSE(page.of("p").underline);  // underline is not inherited
}

TEST(Cascade, LinkColourAndUnderline) {
    const StyledPage page(
        "<style>div{color:green}</style><div><a id=a href=x>link<b id=b>bold</b></a></div>");
    // The tag's own colour wins over the green the div would pass down.
    EXPECT_EQ(page.of("a").color, kLink);
    // Underline reaches the link's text because a text node copies its parent, but the b element
    // inside the link does not get it, though it does inherit the colour.
    EXPECT_TRUE(page.text_of("a").underline);
    EXPECT_EQ(page.text_of("a").color, kLink);
    EXPECT_FALSE(page.of("b").underline);
    EXPECT_EQ(page.of("b").color, kLink);
    // The tag's own colour blocks inheritance, not rules: a rule that matches the link itself
    // replaces it.
    EXPECT_EQ(StyledPage("<style>div{color:green} a{color:red}</style><div><a id=a>x</a></div>")
                  .of("a")
                  .color,
              kRed);
}

TEST(Cascade, SelectorMatching) {
    const StyledPage page(
        "<style>ul > li{margin-left:1px} ul li{padding-left:2px} li{padding-top:3px}"
        " #main{color:red} #Main{color:blue} .A{color:green}"
        " [type=\"text\"]{font-weight:900} [href]{font-weight:300}"
        " html{line-height:3} body{text-align:right}</style>"
        "<ul><li id=a>x</li><div><li id=b>x</li></div></ul><li id=c>y</li>"
        "<p id=main>m</p><p id=Main class=a>n</p><input id=in type=\"text\"><a id=h href>z</a>");
    // Item a is a direct child of the ul and gets the margin; item b has a div between and fails
    // the child step. Both pass the descendant step, hence the equal left padding. Item c lies
    // outside the list and gets just the plain li rule.
    EXPECT_EQ(page.of("a").margin[kLeft], 1);
    EXPECT_EQ(page.of("b").margin[kLeft], 0);
    EXPECT_EQ(page.of("a").padding[kLeft], 2);
    EXPECT_EQ(page.of("b").padding[kLeft], 2);
    EXPECT_EQ(page.of("c").padding[kLeft], 0);
    EXPECT_EQ(page.of("c").padding[kTop], 3);
    // Ids are compared with case: main and Main are two elements with two colours.
    EXPECT_EQ(page.of("main").color, kRed);
    EXPECT_EQ(page.of("Main").color, kBlue);
    // A selector with a quoted attribute value leaves the input at 400, while the bare [href] form
    // matches on presence, even though the attribute has no value.
    EXPECT_EQ(page.of("in").font_weight, 400);
    EXPECT_EQ(page.of("h").font_weight, 300);
    // The page writes no html or body tag, yet rules for them reach the fixed nodes.
    EXPECT_EQ(page.styles[kHtmlNode].line_height, 3);
    EXPECT_EQ(page.styles[kBodyNode].text_align, TextAlign::Right);
}

// The chain is body, div, outer p, inner p, span. It is built by hand because under the HTML rules
// a p start tag closes a p that is still open, so markup would not give this nesting.
TEST(Cascade, DescendantStepTakesTheNearestAncestorOnly) {
    DocBuilder b;
    const NodeId div = b.element(kBodyNode, "div");
    const NodeId outer = b.element(div, "p");
    const NodeId inner = b.element(outer, "p");
    const NodeId span = b.element(inner, "span");
    const Stylesheet sheet = parse_stylesheet(
        "div > p span{color:red} div p span{padding-left:1px} div > p{padding-top:2px}");
    const auto styles = compute_styles(b.doc(), sheet);
    EXPECT_NE(styles[span].color, kRed);
    // For "div > p span" the nearest p is the inner one, whose parent is a p and not the div.
    // Matching stops there without retrying the outer p, and the reference matcher must agree with
    // the cascade.
    EXPECT_FALSE(matches_selector(b.doc(), span, sheet.rules[0].selectors[0]));
    // With a descendant step in place of the child step, the search goes on from the inner p up to
    // the div and succeeds.
    EXPECT_EQ(styles[span].padding[kLeft], 1);
    EXPECT_EQ(styles[outer].padding[kTop], 2);
    EXPECT_EQ(styles[inner].padding[kTop], 0);
}

TEST(Cascade, StyleAttributeComesLastAndIsReadForgivingly) {
    const StyledPage page(
        "<style>#t{color:red; font-size:10px}</style>"
        "<div style='font-size:20px'><p id=t style=\"font-size: 2em; color: rgb(0,0,255); {{{ "
        ";'\">a"
        "</p></div><p id=u style='}}}color:green'>b</p><p id=v style=''>c</p>");
    EXPECT_EQ(page.of("t").color, kBlue);
    // The em is taken from the parent's 20px, giving 40. Taking it from the 10px that the #t rule
    // set on the same element would give 20.
    EXPECT_EQ(page.of("t").font_size, 40);
    EXPECT_NE(page.of("u").color, kGreen);  // the first "}" ends that declaration's value
    // An empty style attribute declares nothing.
    EXPECT_EQ(page.of("v").color, (Color{24, 26, 32}));
}

TEST(Cascade, HiddenSubtrees) {
    const StyledPage page(
        "loose text<style>.gone{display:none} .back{display:block}</style>"
        "<div class=gone id=g><p class=back id=p>x<span id=s>y</span></p></div><p id=v>z</p>");
    EXPECT_TRUE(page.hidden[page.find("g")]);
    // The p sets display:block itself, but a descendant of a display:none element stays hidden,
    // and so do the text and span below it.
    EXPECT_TRUE(page.hidden[page.find("p")]);
    EXPECT_TRUE(page.hidden[page.first_text("p")]);
    EXPECT_TRUE(page.hidden[page.find("s")]);
    EXPECT_FALSE(page.hidden[page.find("v")]);
    EXPECT_FALSE(page.hidden[kBodyNode]);
    // The head needs no rule here: its built-in display is None, which hides its content too.
    EXPECT_TRUE(page.hidden[kHeadNode]);
    // Text before anything opens the body lands in the head.
    ASSERT_FALSE(page.doc.nodes[kHeadNode].children.empty());
    // The fatal ASSERT above must stay ahead of this line, as front() on an empty vector is
    // undefined.
    EXPECT_TRUE(page.hidden[page.doc.nodes[kHeadNode].children.front()]);
}

TEST(Cascade, TextAndCommentNodes) {
    DocBuilder b;
    const NodeId p = b.element(kBodyNode, "p", {{"class", "x"}});
    const NodeId text = b.text(p, "hello");
    const NodeId comment = b.comment(p);
    const auto styles =
        compute_styles(b.doc(), parse_stylesheet("* {display:flex} .x{color:red; margin:3px}"));
    EXPECT_EQ(styles[p].display, Display::Flex);
    // Even the universal selector does not match text. The copy of the parent's style gets Inline
    // in place of the parent's Flex.
    EXPECT_EQ(styles[text].display, Display::Inline);
    EXPECT_EQ(styles[text].color, kRed);
    EXPECT_EQ(styles[text].margin[kTop], 3);  // a text node copies its parent's finished style
    EXPECT_EQ(styles[comment].display, Display::Flex);
    EXPECT_EQ(styles[comment].color, kRed);  // inherited; only `*` matched it
    EXPECT_EQ(styles[comment].margin[kTop], 0);
}

// Elements that match many rules share one cascade result when their tag, their parent's
// style and their matching rules agree; everything else must still tell them apart.
TEST(Cascade, ElementsMatchingManyRulesStillGetTheirOwnStyles) {
    // Each span matches over twenty rules, and the spans differ in one respect at a time: style
    // attribute, parent font size, ancestor or class.
    std::string sheet;
    for (int i = 1; i <= 20; ++i) sheet += "span{color:#0000" + std::to_string(10 + i) + "}";
    sheet += "span{font-size:2em} div span{font-weight:bolder} .x{color:red} *{margin:1px}";
    const StyledPage page("<style>" + sheet +
                          "</style><div style='font-size:10px'><span id=a>a</span>"
                          "<span id=b style='color:blue'>b</span><span id=c>c</span></div>"
                          "<p style='font-size:20px'><span id=d>d</span><span id=e class=x>e"
                          "</span></p><div style='font-size:10px'><span id=f>f</span></div>");
    // The loop pastes decimal digits into a hex colour: for i = 20 the text is #000030, so the
    // blue channel is 0x30, not 30.
    const Color last_rule{0, 0, 0x30};
    // 2em of the div's 10px is 20, and the "div span" rule adds one bolder step, from 400 to 600.
    EXPECT_EQ(page.of("a").font_size, 20);
    EXPECT_EQ(page.of("a").font_weight, 600);
    EXPECT_EQ(page.of("a").color, last_rule);
    EXPECT_EQ(page.of("a").margin[kTop], 1);
    // The style attribute must colour b alone; c follows it with the same rules as a and must come
    // out like a.
    EXPECT_EQ(page.of("b").color, kBlue);
    EXPECT_EQ(page.of("b").font_size, 20);
    EXPECT_EQ(page.of("c").color, last_rule);
    // Same tag as a, but under a 20px p: 2 * 20 = 40, and with no div above it the weight stays
    // 400.
    EXPECT_EQ(page.of("d").font_size, 40);
    EXPECT_EQ(page.of("d").font_weight, 400);
    EXPECT_EQ(page.of("e").color, kRed);
    EXPECT_EQ(page.of("e").font_size, 40);
    EXPECT_EQ(page.of("f").font_weight, 600);
    EXPECT_EQ(page.of("f").color, last_rule);
}

// Rules that every element of a tag (or every element) matches cost the cascade once per
// element with that tag, not once per (rule, element) pair.
TEST(Cascade, RulesMatchingEveryElementCostLinearWork) {
    // Rules and spans both grow with n, so the number of pairs grows with n squared: 1,000,000 at
    // 1000 and 16,000,000 at 4000. Spans alternate between a p and the div as parent, so
    // neighbours do not share a parent style.
    const auto counts_for = [](const std::string& rule, std::size_t n) {
        std::string html = "<style>";
        for (std::size_t i = 0; i < n; ++i) html += rule;
        html += "</style><div>";
        for (std::size_t i = 0; i < n; ++i)
            html += i % 2 ? "<span>x</span>" : "<p><span>x</span></p>";
        html += "</div>";
        const Document doc = parse_html(html);
        CascadeCounts counts;
        compute_styles(doc, parse_stylesheet(collect_style_text(doc)), nullptr, &counts);
        return counts;
    };
    for (const std::string rule : {"span{color:red}", "*{color:red}"}) {
        const CascadeCounts small = counts_for(rule, 1000);
        const CascadeCounts large = counts_for(rule, 4000);
        // Four times the page: about four times the work (sixteen if it were quadratic).
        EXPECT_LE(large.declarations_applied, 5 * small.declarations_applied) << rule;
        EXPECT_LE(large.compound_tests, 5 * small.compound_tests) << rule;
    }
}

// Once the flag is set the walk stops within a thousand or so nodes.
TEST(Cascade, ACancelledWalkStopsEarly) {
    std::string html = "<style>span{color:red}</style>";
    for (int i = 0; i < 20000; ++i) html += "<span>x</span>";
    const Document doc = parse_html(html);
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    // Set before the call, so the walk meets a raised flag from the start.
    std::atomic<bool> cancel{true};
    CascadeCounts counts;
    const StyleTable styles = compute_styles(doc, sheet, &cancel, &counts);
    EXPECT_LT(counts.compound_tests, 2048u);
    // The table still has an entry for the last node after an early stop; an unvisited node holds
    // the default style.
    EXPECT_EQ(styles[doc.nodes.size() - 1].color, default_style().color);
    cancel = false;
    // The last node is the text of the last span, so size - 2 is that span itself. Its red shows
    // that a lowered flag lets the walk run to the end.
    EXPECT_EQ(compute_styles(doc, sheet, &cancel)[doc.nodes.size() - 2].color, kRed);
}

}  // namespace
}  // namespace ovix
