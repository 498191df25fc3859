// Reading mode's cascade and line boxes: sizes that inherit, underlines that reach
// descendants, line-height as CSS computes it, and justified lines.
#include <gtest/gtest.h>

#include <string>

#include "layout/reading_text.h"
#include "render_page.h"

namespace ovix {
namespace {

// The style of the first node of `kind` whose text (an element's: its tag) is `text`.
ComputedStyle node_style(const LaidOutPage& laid, NodeKind kind, std::string_view text) {
    // A node's id indexes both laid.doc.nodes and laid.styles, so the id of the matching node
    // picks its style. The search stops at the first match in id order, so a page that repeats a
    // text or tag yields the earliest one.
    for (NodeId id = 0; id < laid.doc.nodes.size(); ++id) {
        const Node n = laid.doc.nodes[id];
        if (n.kind == kind && n.text == text) return laid.styles[id];
    }
    // Records a failure without ending the test: the caller goes on with a default ComputedStyle,
    // so its own comparisons may fail as well. Look for this message first.
    ADD_FAILURE() << "no node " << text;
    return {};
}

// The whole text must match, not a part of it: "x" does not find a node holding "x y". That is why
// the pages below put a short text of its own in the run they measure.
ComputedStyle text_style(const LaidOutPage& laid, std::string_view text) {
    return node_style(laid, NodeKind::Text, text);
}

ComputedStyle element_style(const LaidOutPage& laid, std::string_view tag) {
    return node_style(laid, NodeKind::Element, tag);
}

// The size is read from the text node "x", not from the element that sets it, so it has to pass
// down through whatever lies between.
TEST(ReadingStyle, FontSizesInherit) {
    struct Case {
        const char* html;
        float size;
    };
    // With the div at 20px, an h1 doubles it to 40, smaller divides by 1.2 and larger multiplies
    // by 1.2. The button (40/3) and x-large (24) have sizes of their own that ignore the 20.
    // 1.5rem is 15 because html is set to 10px. An input holds no content, so the b after it is
    // the div's child. The unknown word "bigger" is dropped, which leaves the inherited 20.
    const Case cases[] = {
        {"<div style='font-size:20px'><span>x</span></div>", 20},
        {"<div style='font-size:20px'><p><a href=y>x</a></p></div>", 20},
        {"<div style='font-size:20px'><h1>x</h1></div>", 40},
        {"<div style='font-size:20px'><small>x</small></div>", 20 * 13 / 16.0f},
        {"<div style='font-size:20px'><p style='font-size:1.5em'>x</p></div>", 30},
        {"<div style='font-size:20px'><p style='font-size:50%'>x</p></div>", 10},
        {"<div style='font-size:20px'><input><b>x</b></div>", 20},
        {"<div style='font-size:20px'><button>x</button></div>", 40 / 3.0f},
        {"<div style='font-size:20px'><p style='font-size:smaller'>x</p></div>", 20 / 1.2f},
        {"<div style='font-size:20px'><p style='font-size:larger'>x</p></div>", 24},
        {"<div style='font-size:20px'><p style='font-size:x-large'>x</p></div>", 24},
        {"<style>html{font-size:10px}</style><div style='font-size:20px'><p "
         "style='font-size:1.5rem'>x</p></div>",
         15},
        {"<div style='font-size:20px'><p style='font-size:bigger'>x</p></div>", 20},
    };
    for (const Case& c : cases) {
        const LaidOutPage laid = lay_out_page(c.html, 800, RenderMode::Reading);
        EXPECT_FLOAT_EQ(text_style(laid, "x").font_size, c.size) << c.html;
    }
    // Exact mode keeps its own rule: a span takes no size from its parent.
    const LaidOutPage exact = lay_out_page(cases[0].html, 800);
    // The same page as the first case, where reading mode gives 20.
    EXPECT_FLOAT_EQ(text_style(exact, "x").font_size, 16);
}

TEST(ReadingStyle, EmAndRemLengthsTakeTheFontSizes) {
    struct Case {
        const char* html;
        Sides margin;
        Sides padding;
        float width;  // -1: auto
    };
    const Sides none{0, 0, 0, 0};
    // Sides run top, right, bottom, left. Em takes the element's own final font size even when
    // that is declared later: 1em 2px 0.5em at 20px is 20, 2, 10, 2. Rem takes the html element's
    // size: 2rem is 32 at the default 16px and 20 once html is 10px. A padding with five values is
    // invalid and leaves all sides at 0.
    const Case cases[] = {
        {"<div style='font-size:20px;padding:1em'>", none, {20, 20, 20, 20}, -1},
        {"<div style='padding:1em 2px 0.5em;font-size:20px'>", none, {20, 2, 10, 2}, -1},
        {"<div style='font-size:20px;padding-left:2em;margin:1em 0'>",
         {20, 0, 20, 0},
         {0, 0, 0, 40},
         -1},
        {"<div style='font-size:20px;margin:0 auto 1em;width:10em'>", {0, 0, 20, 0}, none, -1},
        {"<div style='font-size:20px;margin-top:2rem;padding:1rem'>",
         {32, 0, 0, 0},
         {16, 16, 16, 16},
         -1},
        {"<style>html{font-size:10px}</style><div style='margin-top:2rem;width:10rem'>",
         {20, 0, 0, 0},
         none,
         100},
        {"<div style='font-size:20px;padding:1em;padding-left:3px'>", none, {20, 20, 20, 3}, -1},
        {"<div style='padding:1em 1em 1em 1em 1em'>", none, none, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // The case leaves its div open, so the appended x becomes the div's content.
        const ComputedStyle s =
            element_style(lay_out_page(std::string(c.html) + "x", 800, RenderMode::Reading), "div");
        for (int side = 0; side < 4; ++side) {
            EXPECT_FLOAT_EQ(s.margin[side], c.margin[side]) << "margin " << side;
            EXPECT_FLOAT_EQ(s.padding[side], c.padding[side]) << "padding " << side;
        }
        if (c.width >= 0) {
            // The unit is checked too, since a relative width has to arrive already turned into
            // pixels: 10rem with html at 10px is 100 px.
            EXPECT_EQ(s.width.unit, LengthUnit::Px);
            EXPECT_FLOAT_EQ(s.width.value, c.width);
        }
    }
    // Index 3 is the "margin:0 auto 1em" row, so keep it in that place. An auto side reads as 0 in
    // margin, which the loop above cannot tell from a plain 0; margin_auto holds the difference.
    const ComputedStyle centred = element_style(
        lay_out_page(std::string(cases[3].html) + "x", 800, RenderMode::Reading), "div");
    EXPECT_TRUE(centred.margin_auto[kRight] && centred.margin_auto[kLeft]);
    EXPECT_FALSE(centred.margin_auto[kTop] || centred.margin_auto[kBottom]);
}

TEST(ReadingStyle, TheFontShorthandSetsEveryFontPropertyInCascadeOrder) {
    struct Case {
        const char* html;  // inside a 20px div
        float size;
        std::uint16_t weight;
        // When the line height is given as a length or percentage, this stays at the default 1.2
        // and line_height_px carries the result. In the "1rem/0" row both are 0, so the factor
        // applies and is really zero.
        float line_height;     // the factor
        float line_height_px;  // 0: the factor applies
        ReadingFace face;
    };
    using enum ReadingFace;
    // Percentages and ems in the line height take the font size the element ends up with: 2em/150%
    // in a 20px div is 40px text with 60px lines, and 12px/2em followed by font-size:30px gives
    // 60, not 24. Rows with an unreadable shorthand expect what the div passes down: 20px, weight
    // 400, factor 1.2, Sans.
    const Case cases[] = {
        {"<p style='font:12px/1.5 Georgia, serif'>", 12, 400, 1.5f, 0, Serif},
        {"<p style='font:italic bold 1.5em monospace'>", 30, 700, 1.2f, 0, MonoBold},
        {"<p style='font:600 small-caps condensed 10px / 20px \"Fira Sans\", sans-serif'>", 10, 600,
         1.2f, 20, SansBold},
        {"<p style='font:2em/150% serif'>", 40, 400, 1.2f, 60, Serif},
        {"<p style='font:normal normal larger/2em serif'>", 24, 400, 1.2f, 48, Serif},
        {"<p style='font:1rem/0 serif'>", 16, 400, 0, 0, Serif},
        {"<p style='font:12px serif !important'>", 12, 400, 1.2f, 0, Serif},
        // What the shorthand leaves out is reset; a later longhand wins, in either pass.
        {"<p style='font-weight:bold;line-height:3;font:12px serif'>", 12, 400, 1.2f, 0, Serif},
        {"<p style='font:12px serif;font-weight:bold;line-height:3'>", 12, 700, 3, 0, SerifBold},
        {"<p style='font-size:30px;font:12px serif'>", 12, 400, 1.2f, 0, Serif},
        {"<p style='font:12px serif;font-size:30px'>", 30, 400, 1.2f, 0, Serif},
        {"<p style='font:12px/2em serif;font-size:30px'>", 30, 400, 1.2f, 60, Serif},
        // Specificity, not the order in the sheet, decides; the attribute comes last.
        {"<style>div p{font:bold 12px serif} p{font-size:30px}</style><p>", 12, 700, 1.2f, 0,
         SerifBold},
        {"<style>p{font:12px serif}</style><p style='font-size:2em'>", 40, 400, 1.2f, 0, Serif},
        // A system font is the defaults; inherit takes the parent's font.
        {"<p style='font-weight:bold;line-height:3;font:caption'>", 16, 400, 1.2f, 0, Sans},
        {"<p style='font:MENU'>", 16, 400, 1.2f, 0, Sans},
        {"<button style='font:inherit'>", 20, 400, 1.2f, 0, Sans},
        // Unreadable: nothing changes.
        {"<p style='font:bold serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px/ serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:bold bold 12px serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:italic oblique 12px serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:-2px serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px serif,'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px \"Georgia'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px 3d serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px/-1 serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12px/1.5 inherit'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:normal normal normal normal normal 12px serif'>", 20, 400, 1.2f, 0, Sans},
        {"<p style='font:12vw serif'>", 20, 400, 1.2f, 0, Sans},
    };
    for (const Case& c : cases) {
        const std::string html = std::string("<div style='font-size:20px'>") + c.html + "x";
        SCOPED_TRACE(html);
        // Reading the text inside the element, not the element itself, also checks that the
        // shorthand's values inherit.
        const ComputedStyle style = text_style(lay_out_page(html, 800, RenderMode::Reading), "x");
        EXPECT_FLOAT_EQ(style.font_size, c.size);
        EXPECT_EQ(style.font_weight, c.weight);
        EXPECT_FLOAT_EQ(style.line_height, c.line_height);
        EXPECT_FLOAT_EQ(style.line_height_px, c.line_height_px);
        // font_family holds the name of the one face chosen, not the author's list, and weight
        // takes part in the choice: bold serif text expects the SerifBold name.
        EXPECT_EQ(style.font_family, reading_face_family(c.face));
    }
    // Em lengths elsewhere take the shorthand's size, wherever they stand.
    const LaidOutPage laid = lay_out_page("<div style='margin-left:2em;font:10px serif'>x</div>",
                                          800, RenderMode::Reading);
    // 2em of the 10px set after it; the initial 16px would have given 32.
    EXPECT_FLOAT_EQ(element_style(laid, "div").margin[kLeft], 20);
    // Exact mode reads no font shorthand.
    const ComputedStyle exact =
        text_style(lay_out_page("<p style='font:bold 12px/3 serif'>x", 800), "x");
    EXPECT_FLOAT_EQ(exact.font_size, 16);
    EXPECT_EQ(exact.font_weight, 400);
}

TEST(ReadingStyle, UnderlinesReachDescendants) {
    const LaidOutPage laid = lay_out_page(
        "<p><a href=x>a<b>b</b><span style='text-decoration:none'>c</span></a>"
        "<u>d<i>e</i></u>f</p>",
        800, RenderMode::Reading);
    // The span around c says text-decoration:none, but that cannot remove a line drawn by its
    // ancestor link, so c is still underlined.
    for (const char* text : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(text_style(laid, text).underline) << text;
    // f follows the closing u tag and sits straight in the p, with no underlined ancestor.
    EXPECT_FALSE(text_style(laid, "f").underline);
}

// The height of each line box, in order.
std::vector<float> line_heights(std::string_view html) {
    const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
    std::vector<float> heights;
    // Collects the lines of the whole page in one list, with nothing to tell which block a line
    // came from, so the cases below use one paragraph apiece.
    for (const LayoutBox& box : laid.page.tree.boxes)
        if (box.kind == BoxKind::Line) heights.push_back(box.h);
    return heights;
}

TEST(ReadingStyle, LineBoxesAreAsTallAsCssMakesThem) {
    struct Case {
        const char* what;
        const char* html;
        std::vector<float> heights;
    };
    // A factor is multiplied by the child's own size: 2 x 10px is 20. A percentage or em is fixed
    // where it is declared, so 150% of 10px stays 15 for the 20px child. The default is 16 x 1.2 =
    // 19.2, which the empty line between two br tags also gets.
    const Case cases[] = {
        {"normal is 1.2", "<p>x</p>", {19.2f}},
        {"a factor inherits as a factor",
         "<div style='line-height:2'><p style='font-size:10px'>x",
         {20}},
        {"a percentage inherits as the length it computes to",
         "<div style='font-size:10px;line-height:150%'><p style='font-size:20px'>x",
         {15}},
        {"an em length likewise",
         "<div style='font-size:10px;line-height:2em'><p "
         "style='font-size:40px'>x",
         {20}},
        // The strut (16 px text, 30 px lines: 12.8 + 7 above the baseline, 3.2 + 7 below) and
        // the 40 px run (32 - 5 above, 8 - 5 below): 27 + 10.2.
        {"as tall as its tallest run, the strut included",
         "<p style='line-height:30px'>a <span style='font-size:40px'>B</span></p>",
         {37.2f}},
        {"a line of its own for each br, as tall as the strut",
         "<p>a<br><br>b",
         {19.2f, 19.2f, 19.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.html);
        const std::vector<float> got = line_heights(c.html);
        // Ends the test on a mismatch, since the loop below indexes both lists by the same count.
        ASSERT_EQ(got.size(), c.heights.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.heights[i], 1e-3);
    }
}

TEST(ReadingStyle, JustifyStretchesEveryLineButTheLast) {
    // The Chinese paragraph has no spaces to widen, so its full lines can reach the edge only by
    // spreading the characters: thirty at 16px make 480px, more than one 300px line holds.
    const LaidOutPage laid = lay_out_page(
        "<p style='text-align:justify;width:300px'>aaa bb cccc dd eee ff gggg hh iii jj kk "
        "ll mm nn oo pp<br>qq rr</p><p style='text-align:justify;width:300px'>一二三四五六七八九十"
        "一二三四五六七八九十一二三四五六七八九十</p>",
        800, RenderMode::Reading);
    const LayoutTree& tree = laid.page.tree;
    std::vector<std::pair<float, float>> spans;  // each line's first x and last right edge
    for (const LayoutBox& box : tree.boxes) {
        if (box.kind != BoxKind::Line) continue;
        const auto fragments = tree.fragments_of(box);
        // front() and back() below need at least one fragment.
        ASSERT_FALSE(fragments.empty());
        const TextFragment& last = fragments.back();
        // Both edges are measured from the line box's own left side, so 0 and 300 hold wherever
        // the paragraph stands on the page.
        spans.push_back({fragments.front().x - box.x,
                         last.x + fragment_width(tree, laid.doc, laid.styles, last) - box.x});
    }
    // Guarantees at least two stretched lines besides the three exempt ones, and keeps the
    // unsigned subtraction at the end from wrapping.
    ASSERT_GE(spans.size(), 5u);
    // The lines before the br and the Chinese lines but the last reach the right edge; the
    // line the br ends and each paragraph's last line do not.
    std::size_t full = 0;
    for (const auto& [left, right] : spans) {
        EXPECT_EQ(left, 0);
        if (std::abs(right - 300) < 0.01f) ++full;
    }
    // The three are the line ended by the br, "qq rr", and the last Chinese line. An equal count
    // means that no other line falls short and none of these is stretched.
    EXPECT_EQ(full, spans.size() - 3);
}

}  // namespace
}  // namespace ovix

namespace ovix {
namespace {

TEST(ReadingStyle, RunsNameTheFacesTheShellDrawsThemWith) {
    const LaidOutPage laid = lay_out_page(
        "<p>a<code>b</code><b>c</b><span style='font-family:Georgia, serif'>d</span></p>", 800,
        RenderMode::Reading);
    // Each run expects the name of a single face: code selects Mono without any style, b selects a
    // separate bold face, and the list "Georgia, serif" comes down to Serif.
    EXPECT_EQ(text_style(laid, "a").font_family, reading_face_family(ReadingFace::Sans));
    EXPECT_EQ(text_style(laid, "b").font_family, reading_face_family(ReadingFace::Mono));
    EXPECT_EQ(text_style(laid, "c").font_family, reading_face_family(ReadingFace::SansBold));
    EXPECT_EQ(text_style(laid, "d").font_family, reading_face_family(ReadingFace::Serif));
}

}  // namespace
}  // namespace ovix
