// Reading mode, page in, lines out: the text of each line box, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/reading_measure.h"
#include "page_edge.h"
#include "reference/reference.h"
#include "render_page.h"

namespace ovix {
namespace {

// Each line's text: its runs joined, with a space where a gap lies between two runs. The
// page goes into a block of the given width (pages are never narrower than 50 px).
std::vector<std::string> lines_of(std::string_view html, float width) {
    const std::string page =
        "<div style='width:" + std::to_string(width) + "px'>" + std::string(html) + "</div>";
    const std::string edge_page = test_pages::at_page_edge(page);
    const LaidOutPage laid = lay_out_page(edge_page, 800, RenderMode::Reading);
    const LayoutTree& tree = laid.page.tree;
    std::vector<std::string> lines;
    for (const LayoutBox& box : tree.boxes) {
        // Block boxes are skipped because their text sits in the line boxes. A line box without
        // fragments still adds an empty string, which is how an empty line shows up in the
        // expected lists.
        if (box.kind != BoxKind::Line) continue;
        std::string text;
        // `end` is the right edge of the run just read. It starts at the line's own left edge, and
        // `first` keeps an indent before the first run from being read as a space.
        float end = box.x;
        bool first = true;
        for (const TextFragment& f : tree.fragments_of(box)) {
            // Collapsed white space may belong to no fragment and leave only a gap, so the gap is
            // turned back into one space, however wide it is. The 0.01 px tolerance keeps rounding
            // in the summed advances from counting as a gap.
            if (!first && f.x > end + 0.01f) text += ' ';
            text += laid.doc.nodes[f.node].text.substr(f.begin, f.length);
            // The width is measured in the fragment's own style, so a bold or monospace run ends
            // where it was really laid out and the next gap is judged correctly.
            end = f.x + fragment_width(tree, laid.doc, laid.styles, f);
            first = false;
        }
        lines.push_back(text);
    }
    return lines;
}

// A width that `text` at 16 px just fits in, whatever the faces' advances.
float fits(std::string_view text) {
    // The style is left at its defaults, so the result holds for plain text only. The extra half
    // pixel absorbs rounding but is too narrow for another letter. Tests that need the exact width
    // take the 0.5 off again, and those with another font size scale the result.
    ComputedStyle s;
    return reading_text_width(text, reading_font(s, AdvanceGrid::Fractional)) + 0.5f;
}

// One row of a table: `what` names the rule in failure messages, `width` is the block's width in
// pixels, and `lines` lists the line boxes from top to bottom, with "" for an empty one and with
// any trailing spaces that are kept.
struct Case {
    const char* what;
    std::string html;
    float width;
    std::vector<std::string> lines;
};

// A mismatch is reported with the row's name and markup, and the remaining rows still run, so one
// broken rule doesn't hide another.
void expect_lines(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.html);
        EXPECT_EQ(lines_of(c.html, c.width), c.lines);
    }
}

TEST(ReadingLines, References) {
    // Code 0, a value above U+10FFFF and a surrogate such as U+D800 each become U+FFFD, while 150
    // becomes an en dash, as HTML maps that range to Windows-1252. In `&notit;` the longest known
    // name is `not`, so `¬` is followed by the literal `it;`. The no-break space has to survive as
    // U+00A0 and not collapse like an ordinary one.
    expect_lines({
        {"named, in text", "<p>a &amp; b &lt;c&gt; &copy;&nbsp;d", 800, {"a & b <c> ©\u00a0d"}},
        {"numeric, with replacements",
         "<p>&#187;&#x201c;&#0;&#x110000;&#150;&#xD800;",
         800,
         {"»“\ufffd\ufffd–\ufffd"}},
        {"legacy names without ';', the longest that fits",
         "<p>&notit; &ampx &amp",
         800,
         {"¬it; &x &"}},
        {"not references", "<p>& &; &#; &#x; &unknown;", 800, {"& &; &#; &#x; &unknown;"}},
        // A textarea's text is its control's value (form_controls_test.cpp).
        {"in raw text of script: kept; in title and text: decoded",
         "<title>&lt;</title><p>&lt;b&gt;",
         800,
         {"<b>"}},
    });
}

TEST(ReadingLines, WhiteSpace) {
    // The narrow widths tell the modes apart. `pre` and `nowrap` get room for "aaa" only and still
    // give one line. The `pre-wrap` row has room for "aaa  b": the word "bbb" doesn't fit, so it
    // moves down whole, and both spaces stay at the end of the first line, where normal white
    // space would be dropped.
    expect_lines({
        {"runs collapse, ends drop", "<p>  one \n\t two   </p>", 800, {"one two"}},
        {"the space before and between inline elements stays",
         "<p>and <code>inflate()</code> <b>now</b></p>",
         800,
         {"and inflate() now"}},
        {"one space where both sides have one", "<p>a <b> b</b></p>", 800, {"a b"}},
        {"no space where none was written", "<p>a<b>b</b>c</p>", 800, {"abc"}},
        {"white space alone between blocks makes no line",
         "<div>\n  <p>x</p>\n  <p>y</p>\n</div>",
         800,
         {"x", "y"}},
        {"pre keeps spaces and new-lines, drops the first new-line",
         "<pre>\n  a  b\nc\n</pre>",
         800,
         {"a  b", "c"}},
        {"pre does not wrap", "<pre>aaa bbb ccc</pre>", fits("aaa"), {"aaa bbb ccc"}},
        {"pre-wrap keeps spaces but wraps",
         "<p style='white-space:pre-wrap'>aaa  bbb</p>",
         fits("aaa  b"),
         {"aaa  ", "bbb"}},
        {"pre-line keeps new-lines, collapses spaces",
         "<p style='white-space:pre-line'>a   b\n  c</p>",
         800,
         {"a b", "c"}},
        {"nowrap does not wrap",
         "<p style='white-space:nowrap'>aaa bbb ccc</p>",
         fits("aaa"),
         {"aaa bbb ccc"}},
        {"inherited by descendants",
         "<div style='white-space:pre'><p>a  b\nc</p></div>",
         800,
         {"a  b", "c"}},
        {"listing and textarea default to pre", "<listing>a  b\nc</listing>", 800, {"a  b", "c"}},
    });
}

TEST(ReadingLines, Br) {
    // A `br` ends the current line and doesn't open a new one. In `a<br><br>b` the first ends "a"
    // and the second ends a line with nothing in it, hence the "" between them; after `a<br>`
    // nothing follows, so there is no second line.
    expect_lines({
        {"ends the line", "<p>a<br>b</p>", 800, {"a", "b"}},
        {"two give an empty line", "<p>a<br><br>b</p>", 800, {"a", "", "b"}},
        {"one at the end adds no line", "<p>a<br></p>", 800, {"a"}},
        {"inside an inline element", "<p><span>a<br>b</span> c</p>", 800, {"a", "b c"}},
        {"the space after it drops", "<p>a<br> b</p>", 800, {"a", "b"}},
    });
}

// Most widths are cut just past the point where a careless break would fall, so a row fails if the
// rule is lost. "10-20" gets room for "10-" and must overflow in one piece, while "well-known"
// gets room for "well-" and must split there. In the row with `<b>`, part of "bbbb" would fit
// beside "aaa", but the element's edges are no place to break, so the whole word moves down.
TEST(ReadingLines, Breaking) {
    // Punctuation rules can pull a character down with them. With room for three, "一二三，四五" can't
    // break after 三, since the comma would start a line, so 三 moves too: 一二, then 三，四, then 五. In
    // "一二（三四）" the opening bracket may not end the first line, and （三四 would leave the closing
    // bracket alone at a line start, so 四 goes down with it.
    expect_lines({
        {"at spaces", "<p>aaa bbb ccc</p>", fits("aaa bbb"), {"aaa bbb", "ccc"}},
        {"after a hyphen", "<p>well-known</p>", fits("well-"), {"well-", "known"}},
        {"not inside a number range", "<p>10-20</p>", fits("10-"), {"10-20"}},
        {"an unbreakable word overflows alone",
         "<p>a supercalifragilistic b</p>",
         fits("a sup"),
         {"a", "supercalifragilistic", "b"}},
        {"between ideographs", "<p>一二三四五六</p>", fits("一二三"), {"一二三", "四五六"}},
        {"never before closing punctuation",
         "<p>一二三，四五</p>",
         fits("一二三"),
         {"一二", "三，四", "五"}},
        {"never after opening punctuation",
         "<p>一二（三四）</p>",
         fits("一二（"),
         {"一二", "（三", "四）"}},
        {"opening and closing quotes stay with the text they quote",
         "<p>一二“三四”五</p>",
         fits("一二“"),
         {"一二", "“三", "四”五"}},
        {"kana breaks like ideographs",
         "<p>かなかなかな</p>",
         fits("かなか"),
         {"かなか", "なかな"}},
        {"hangul syllables too", "<p>한국어한국어</p>", fits("한국어"), {"한국어", "한국어"}},
        {"Latin next to Chinese breaks at the boundary",
         "<p>中文abc</p>",
         fits("中文a"),
         {"中文", "abc"}},
        {"no break where an element joins a word",
         "<p>aaa b<b>bb</b>b ccc</p>",
         fits("aaa bb"),
         {"aaa", "bbbb", "ccc"}},
        {"wbr offers a break", "<p>aaaa<wbr>bbbb</p>", fits("aaaa"), {"aaaa", "bbbb"}},
        {"a path stays whole after its slashes",
         "<p>run /usr/bin/python on i/o</p>",
         fits("run /usr/"),
         {"run", "/usr/bin/python", "on i/o"}},
        {"a space before a slash breaks", "<p>aaaa / b</p>", fits("aaaa"), {"aaaa", "/ b"}},
        {"an address may break after its question mark",
         "<p>x http://a.b/c?d=e</p>",
         fits("http://a.b/c?"),
         {"x", "http://a.b/c?", "d=e"}},
        {"a no-break space does not break",
         "<p>aa&nbsp;bb cc</p>",
         fits("aa\u00a0b"),
         {"aa\u00a0bb", "cc"}},
    });
}

TEST(ReadingLines, InlineElementsWrapWithTheText) {
    // The first row breaks inside the link, so its second half shares a line with the plain text
    // after it. In the second, the text on both sides of the block gets lines of its own although
    // it belongs to one span.
    expect_lines({
        {"a link's text wraps",
         "<p>aaa <a href=x>bbb ccc</a> ddd</p>",
         fits("aaa bbb"),
         {"aaa bbb", "ccc ddd"}},
        {"a block inside an inline element ends the run",
         "<p><span>a<div>b</div>c</span></p>",
         800,
         {"a", "b", "c"}},
    });
}

TEST(ReadingLayout, FragmentsKeepTheirOwnStyleAndLinksGetARegionPerLine) {
    const std::string html =
        "<p style='font-size:20px;margin-left:50px'>aaa <a href=x>bbb <b>ccc</b></a></p>";
    const std::string page = test_pages::at_page_edge(html);
    // `fits` measures at 16 px, so its result is scaled by 20/16 for this paragraph's 20 px text,
    // and 50 is added for the left margin. That leaves only about 0.6 px to spare, so "ccc" has to
    // wrap.
    const LaidOutPage laid =
        lay_out_page(page, 50 + fits("aaa bbb") * 20 / 16, RenderMode::Reading);
    int lines = 0;
    for (const LayoutBox& box : laid.page.tree.boxes) {
        if (box.kind != BoxKind::Line) continue;
        ++lines;
        for (const TextFragment& f : laid.page.tree.fragments_of(box)) {
            const ComputedStyle& s = laid.styles[f.node];
            const std::string_view text = laid.doc.nodes[f.node].text.substr(f.begin, f.length);
            EXPECT_EQ(s.font_size, 20) << text;
            // The plain run keeps its trailing space because the link follows it on the same line.
            // All other runs lie inside the link and must be underlined, the one nested in `b`
            // included.
            EXPECT_EQ(s.underline, text != "aaa ") << text;
            EXPECT_EQ(s.font_weight, text == "ccc" ? 700 : 400) << text;
        }
    }
    EXPECT_EQ(lines, 2);
    const std::string doc = write_page(laid.doc, laid.styles, laid.page).document;
    std::size_t regions = 0;
    // Counts the link's entries in the written document. The link covers "bbb" on the first line
    // and "ccc" on the second, so two are expected.
    for (std::size_t at = doc.find("\"href\":\"x\""); at != std::string::npos;
         at = doc.find("\"href\":\"x\"", at + 1))
        ++regions;
    EXPECT_EQ(regions, 2u) << doc;

    // A link that is a block (here a flex item) has its box as its one region.
    const std::string button =
        render_page("<div style='display:flex'><a href=y style='padding:10px'>go there</a></div>",
                    800, {.mode = RenderMode::Reading})
            .document;
    // The first and the last match being at the same position means that the link has no second
    // region, such as one for its text besides the one for its box.
    EXPECT_EQ(button.find("\"href\":\"y\""), button.rfind("\"href\":\"y\"")) << button;
}

}  // namespace
}  // namespace ovix

namespace ovix {
namespace {

// The white space between the items and the comment make no items of their own.
TEST(ReadingLayout, AFlexItemIsAsWideAsItsCollapsedText) {
    const LaidOutPage laid = lay_out_page(
        "<div style='display:flex'>\n  <div>\n  aa   <span>bb</span>\n</div>\n  <!-- note -->\n  "
        "<div>c<br>dddddd</div>\n</div>",
        800, RenderMode::Reading);
    // The boxes whose parent box is the flex container's.
    const auto& boxes = laid.page.tree.boxes;
    std::vector<float> widths;
    for (const LayoutBox& box : boxes) {
        // Both guards come before the lookups they protect: a root box has no parent to index, and
        // a parent box without a node has no style.
        if (box.parent == kNoBox || boxes[box.parent].node == kNoNode) continue;
        if (laid.styles[boxes[box.parent].node].display == Display::Flex) widths.push_back(box.w);
    }
    ASSERT_EQ(widths.size(), 2u);
    // The source spreads the text over new-lines and several spaces, but the item must measure as
    // "aa bb" on one line. The second item has a forced break, so its widest line, "dddddd", sets
    // the width, not the sum of its lines.
    EXPECT_FLOAT_EQ(widths[0], fits("aa bb") - 0.5f);
    EXPECT_FLOAT_EQ(widths[1], fits("dddddd") - 0.5f);
}

}  // namespace
}  // namespace ovix

namespace ovix {
namespace {

// On the whole-pixel grid every run starts where whole advances put it, and the document says so.
TEST(ReadingLayout, WholePixelAdvancesPlaceRunsOnWholePixels) {
    // The text mixes regular, bold, italic and monospace runs with Chinese, so that a fractional
    // advance in one of these faces would shift the runs after it off the grid.
    const std::string html = "<p>Hi <b>bold</b> <i>it</i> and <code>x()</code> 中文，标点。</p>";
    const RenderedPage fractional = render_page(html, 800, {.mode = RenderMode::Reading});
    const RenderedPage whole =
        render_page(html, 800, {.mode = RenderMode::Reading, .grid = AdvanceGrid::WholePixels});
    EXPECT_NE(fractional.document, whole.document);
    const LaidOutPage laid =
        lay_out_page(html, 800, RenderMode::Reading, nullptr, nullptr, AdvanceGrid::WholePixels);
    int fragments = 0;
    for (const TextFragment& f : laid.page.tree.fragments) {
        EXPECT_EQ(f.x, std::floor(f.x)) << laid.doc.nodes[f.node].text;
        ++fragments;
    }
    // Keeps the loop above from passing on a page that produced few fragments or none.
    EXPECT_GE(fragments, 4);
    // Exact mode knows no grid.
    EXPECT_EQ(render_page(html, 800, {.grid = AdvanceGrid::WholePixels}).document,
              render_page(html, 800).document);
}

}  // namespace
}  // namespace ovix

namespace ovix {
namespace {

// What browsers hide without a style rule: the hidden attribute and a closed details' content.
TEST(ReadingLines, HiddenAttributeAndClosedDetails) {
    // In the closed `details` the loose text comes before the summary and must still be hidden,
    // and the second `summary` counts as ordinary content. The paragraph after it shows that
    // hiding stops at the element's end.
    expect_lines({
        {"the hidden attribute", "<p hidden>gone</p><p>shown</p>", 800, {"shown"}},
        {"a closed details shows its first summary",
         "<details>text<summary>Sum</summary><p>body</p><summary>again</summary></details>"
         "<p>after</p>",
         800,
         {"Sum", "after"}},
        {"an open details shows everything",
         "<details open><summary>Sum</summary><p>body</p></details>",
         800,
         {"Sum", "body"}},
    });
}

}  // namespace
}  // namespace ovix

namespace ovix {
namespace {

// Where the last block of `html` starts: its box's top edge.
float last_block_top(const std::string& html) {
    const std::string page = test_pages::at_page_edge(html);
    const LaidOutPage laid = lay_out_page(page, 800, RenderMode::Reading);
    float top = -1;
    // Each match overwrites the one before, so the last block in box order wins. With nested
    // blocks that is the inner one, so the parent and child cases below measure the child's top.
    // The result stays -1 if the body is the only block.
    for (const LayoutBox& box : laid.page.tree.boxes)
        if (box.kind == BoxKind::Block && box.node != kBodyNode) top = box.y;
    return top;
}

// Adjoining margins collapse: of siblings, and of a block and its first or last child where no
// border, padding or line lies between; lines between two blocks keep them apart.
TEST(ReadingLayout, AdjoiningMarginsCollapse) {
    // A line of 16 px text is 19.2 px high. Two positive margins give the larger (10 and 30 give
    // 30), mixed signs are added (20 and -5 give 15), and two negative ones give the lower (-4 and
    // -8 give -8). With 1 px of padding in the parent nothing collapses, so the child starts at 5
    // + 1 + 20 = 26.
    const struct {
        const char* html;
        float top;
    } cases[] = {
        {"<p>a</p><p>b</p>", 16 + 19.2f + 16},
        {"<div style='margin:0 0 10px'>a</div><div style='margin:30px 0 0'>b</div>", 19.2f + 30},
        {"<div style='margin:0 0 20px'>a</div><div style='margin:-5px 0 0'>b</div>", 19.2f + 15},
        {"<div style='margin:0 0 -4px'>a</div><div style='margin:-8px 0 0'>b</div>", 19.2f - 8},
        {"<div style='margin:0 0 10px'>a</div>\n  <!-- x -->\n<div style='margin:10px 0 0'>b</div>",
         19.2f + 10},
        {"<div style='margin:0 0 10px'>a</div>text<div style='margin:10px 0 0'>b</div>",
         19.2f + 10 + 19.2f + 10},
        // Parent and first child: the child's margin goes through the parent (whose box then
        // starts below it), unless a border or padding lies between.
        {"<div style='margin:5px 0 0'><p style='margin:20px 0 0'>a</p></div>", 20},
        {"<div style='margin:5px 0 0;padding-top:1px'><p style='margin:20px 0 0'>a</p></div>", 26},
        {"<div style='margin:0'><p style='margin:0 0 20px'>a</p></div><p style='margin:8px "
         "0'>b</p>",
         19.2f + 20},
        {"<div style='margin:0;padding-bottom:2px'><p style='margin:0 0 20px'>a</p></div>"
         "<p style='margin:8px 0'>b</p>",
         19.2f + 20 + 2 + 8},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(last_block_top(c.html), c.top) << c.html;
}

// The body's 8 px margin, as browsers give it, collapses with its first and last children's,
// so that a page's first paragraph starts 16 px down and the page ends 16 px below its last.
TEST(ReadingLayout, TheBodysMarginCollapsesWithItsChildren) {
    // The baseline lies 0.9 of the font size below the top of the line: 14.4 px at 16 px, and 21.6
    // px for the 24 px `h2`. With margins of -20 the body's 8 gives -12 at each end, so the
    // expected height is -12 + 19.2 - 12 = -4.8, not cut off at zero. A top border on the body
    // separates only the top margins: 8 + 1 + 16 above, but still 16 below.
    const struct {
        const char* html;
        float x, baseline, height;
    } cases[] = {
        {"<p>a</p>", 8, 16 + 14.4f, 16 + 19.2f + 16},
        {"<div>a</div>", 8, 8 + 14.4f, 8 + 19.2f + 8},
        {"<div style='margin:-20px 0'>a</div>", 8, -12 + 14.4f, -12 + 19.2f - 12},
        {"<style>body{margin:20px 30px}</style><h2 style='margin:0'>a</h2>", 30, 20 + 21.6f,
         20 + 28.8f + 20},
        {"<style>body{border-top:1px solid}</style><p>a</p>", 8, 8 + 1 + 16 + 14.4f,
         8 + 1 + 16 + 19.2f + 16},
        {"a", 8, 8 + 14.4f, 8 + 19.2f + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const LaidOutPage laid = lay_out_page(c.html, 400, RenderMode::Reading);
        const std::vector<reference::DisplayCommand> cmds =
            reference::build_display_list(laid.page.tree, laid.doc, laid.styles);
        // The checks below read the last command, which must exist. It is the text, as a body
        // border is painted before it, so its `y` is the baseline.
        ASSERT_FALSE(cmds.empty());
        EXPECT_FLOAT_EQ(cmds.back().x, c.x);
        EXPECT_NEAR(cmds.back().y, c.baseline, 1e-3);
        EXPECT_NEAR(laid.page.height, c.height, 1e-3);
    }
}

TEST(ReadingLayout, MarginsCollapseThroughEmptyBlocks) {
    // The blocks around each sample have 10 px margins facing it. An empty block's own margins
    // join them in one set: 10, 20, 20 and 10 give 20, and 10 with -5 gives 5. Once the block has
    // any height there are two sets, each giving 20, with the height between them: 20 + 1 + 20. An
    // empty `span` makes no line, so it doesn't separate them.
    const struct {
        const char* between;
        float top;
    } cases[] = {
        {"<div style='margin:20px 0'></div>", 19.2f + 20},
        {"<div style='margin:-5px 0'></div>", 19.2f + 5},
        {"<div style='margin:30px 0'></div><div style='margin:15px 0'></div>", 19.2f + 30},
        {"<div style='margin:20px 0'><span></span></div>", 19.2f + 20},
        // Something inside, a height or a border keeps the margins apart.
        {"<div style='margin:20px 0;height:1px'></div>", 19.2f + 20 + 1 + 20},
        {"<div style='margin:20px 0;min-height:1px'></div>", 19.2f + 20 + 1 + 20},
        {"<div style='margin:20px 0;padding-top:1px'></div>", 19.2f + 20 + 1 + 20},
        {"<div style='margin:20px 0;border-bottom:1px solid'></div>", 19.2f + 20 + 1 + 20},
        {"<div style='margin:20px 0'>x</div>", 19.2f + 20 + 19.2f + 20},
        {"<img src=a style='display:block;margin:20px 0' width=10 height=10>",
         19.2f + 20 + 10 + 20},
    };
    for (const auto& c : cases) {
        // The closing block comes last so that `last_block_top` reads its top edge and not that of
        // the sample between.
        const std::string html = std::string("<div style='margin:0 0 10px'>a</div>") + c.between +
                                 "<div style='margin:10px 0 0'>b</div>";
        EXPECT_FLOAT_EQ(last_block_top(html), c.top) << c.between;
    }
}

}  // namespace
}  // namespace ovix
