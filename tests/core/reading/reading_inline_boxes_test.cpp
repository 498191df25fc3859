// Reading mode's inline boxes: background, padding, border and margins of inline elements on
// each of their line fragments, as browsers draw them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "layout/reading_text.h"
#include "page_edge.h"
#include "reference/reference.h"
#include "render/link_regions.h"
#include "render_page.h"

namespace ovix {
namespace {

using reference::CommandKind;
using reference::DisplayCommand;

// One monospace character at 10px, the unit of the cases below.
const float kCh = reading_advance_em('x', ReadingFace::Mono) * 10;

std::string colour(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Every command of a page in 10px monospace, one line each, positions in characters (x and
// widths) and pixels (y and heights): "bg x y w h colour r", "text x 'text'".
std::vector<std::string> painted(const std::string& body, float width = 400,
                                 RenderMode mode = RenderMode::Reading) {
    const std::string html =
        "<style>body{margin:0}</style><div style='font-family:monospace;font-size:10px;line-height:"
        "20px'>" +
        body + "</div>";
    const LaidOutPage laid = lay_out_page(html, width, mode);
    std::vector<std::string> out;
    for (const DisplayCommand& c :
         reference::build_display_list(laid.page.tree, laid.doc, laid.styles)) {
        char buf[200];
        switch (c.kind) {
            case CommandKind::Bg:
                std::snprintf(buf, sizeof buf, "bg %g %g %g %g %s %g", c.x / kCh, c.y, c.w / kCh,
                              c.h, colour(c.color).c_str(), c.radius);
                break;
            case CommandKind::Text:
                std::snprintf(buf, sizeof buf, "text %g '%s'", c.x / kCh, c.text.c_str());
                break;
            default:
                std::snprintf(buf, sizeof buf, "other");
                break;
        }
        out.emplace_back(buf);
    }
    return out;
}

using Lines = std::vector<std::string>;

// A command line with numbers filled in.
template <class... Numbers>
std::string fmt(const char* format, Numbers... numbers) {
    char buf[200];
    std::snprintf(buf, sizeof buf, format, numbers...);
    return buf;
}

TEST(ReadingInlineBoxes, BackgroundPaddingBorderAndMarginsOnTheLine) {
    struct Case {
        const char* body;
        Lines commands;
    };
    // A 20px line with the 10px text's baseline at 13: its em box spans 5..15.
    const float p = 2 / kCh;  // 2px in characters
    const Case cases[] = {
        // Background over the content, before the line's text; the spaces stay outside.
        {"ab <span style='background:red'>cd</span> ef",
         {"bg 3 5 2 10 #ff0000 0", "text 0 'ab '", "text 3 'cd'", "text 6 'ef'"}},
        // Horizontal padding takes room in the line; vertical padding only grows the box.
        {"a<span style='background:red;padding:4px 2px'>b</span>c",
         {fmt("bg 1 1 %g 18 #ff0000 0", 1 + 2 * p), "text 0 'a'", fmt("text %g 'b'", 1 + p),
          fmt("text %g 'c'", 2 + 2 * p)}},
        // Borders take room too, and are drawn after the background, side by side.
        {"a<span style='border:2px solid blue'>b</span>c",
         {fmt("bg 1 3 %g 2 #0000ff 0", 1 + 2 * p), fmt("bg %g 5 %g 10 #0000ff 0", 1 + 1 + p, p),
          "bg 1 15 " + fmt("%g", 1 + 2 * p) + " 2 #0000ff 0",
          "bg 1 5 " + fmt("%g", p) + " 10 #0000ff 0", "text 0 'a'", fmt("text %g 'b'", 1 + p),
          fmt("text %g 'c'", 2 + 2 * p)}},
        // Margins take room but are not painted.
        {"a<span style='background:red;margin:0 2px'>b</span>c",
         {fmt("bg %g 5 1 10 #ff0000 0", 1 + p), "text 0 'a'", fmt("text %g 'b'", 1 + p),
          fmt("text %g 'c'", 2 + 2 * p)}},
        // Nested boxes: the outer one first.
        {"<b style='background:red'>a<i style='background:lime'>b</i></b>",
         {"bg 0 5 2 10 #ff0000 0", "bg 1 5 1 10 #00ff00 0", "text 0 'a'", "text 1 'b'"}},
        // mark is black on yellow.
        {"<mark>a</mark>", {"bg 0 5 1 10 #ffff00 0", "text 0 'a'"}},
        // An empty box with padding still draws.
        {"a<span style='background:red;padding:0 2px'></span>b",
         {fmt("bg 1 5 %g 10 #ff0000 0", 2 * p), "text 0 'a'", fmt("text %g 'b'", 1 + 2 * p)}},
    };
    for (const Case& c : cases) EXPECT_EQ(painted(c.body), c.commands) << c.body;
}

TEST(ReadingInlineBoxes, APartPerLineWithSidesOnlyAtTheEnds) {
    // Three 2-character words in a 5-character line: one word per line.
    const std::string body = "<div style='width:" + std::to_string(5 * kCh) +
                             "px'><span style='background:red;border-left:1px solid blue;"
                             "border-right:1px solid lime'>ab cd ef</span></div>";
    const float b = 1 / kCh;
    char buf[6][120];
    std::snprintf(buf[0], sizeof buf[0], "bg 0 5 %g 10 #ff0000 0", 2 + b);
    std::snprintf(buf[1], sizeof buf[1], "bg 0 5 %g 10 #0000ff 0", b);
    std::snprintf(buf[2], sizeof buf[2], "text %g 'ab'", b);
    std::snprintf(buf[3], sizeof buf[3], "bg 0 45 %g 10 #ff0000 0", 2 + b);
    std::snprintf(buf[4], sizeof buf[4], "bg 2 45 %g 10 #00ff00 0", b);
    const Lines expected = {
        buf[0],
        buf[1],
        buf[2],  // first: the left side
        "bg 0 25 2 10 #ff0000 0",
        "text 0 'cd'",  // between: neither
        buf[3],
        buf[4],
        "text 0 'ef'",  // last: the right side
    };
    EXPECT_EQ(painted(body), expected);
}

TEST(ReadingInlineBoxes, RoundedPartsKeepSquareCutCorners) {
    const std::string body = "<div style='width:" + std::to_string(3 * kCh) +
                             "px'><span style='background:#f00;border-radius:3px'>ab cd</span>"
                             "<div></div><span style='background:#f008;border-radius:3px'>ab "
                             "cd</span></div>";
    const Lines expected = {
        // Opaque: the rounded box with a square half over its cut side.
        "bg 0 5 2 10 #ff0000 3", "bg 1 5 1 10 #ff0000 0", "text 0 'ab'", "bg 0 25 2 10 #ff0000 3",
        "bg 0 25 1 10 #ff0000 0", "text 0 'cd'",
        // Translucent: square, so that nothing is painted twice.
        "bg 0 45 2 10 #ff0000 0", "text 0 'ab'", "bg 0 65 2 10 #ff0000 0", "text 0 'cd'",
        // One part alone keeps its radius.
    };
    EXPECT_EQ(painted(body), expected);
    EXPECT_EQ(painted("<span style='background:red;border-radius:3px'>a</span>"),
              (Lines{"bg 0 5 1 10 #ff0000 3", "text 0 'a'"}));
}

TEST(ReadingInlineBoxes, ABlockInsideCutsTheBoxInTwo) {
    const float b = 1 / kCh;
    char first[80], left[80], text_a[80], last[80], right[80];
    std::snprintf(first, sizeof first, "bg 0 5 %g 10 #ff0000 0", 1 + b);
    std::snprintf(left, sizeof left, "bg 0 5 %g 10 #0000ff 0", b);
    std::snprintf(text_a, sizeof text_a, "text %g 'a'", b);
    std::snprintf(last, sizeof last, "bg 0 45 %g 10 #ff0000 0", 1 + b);
    std::snprintf(right, sizeof right, "bg 1 45 %g 10 #00ff00 0", b);
    // The part before the block has the left side only, the one after it the right only.
    EXPECT_EQ(painted("<span style='background:red;border-left:1px solid blue;border-right:1px "
                      "solid lime'>a<div>b</div>c</span>"),
              (Lines{first, left, text_a, "text 0 'b'", last, right, "text 0 'c'"}));
}

TEST(ReadingInlineBoxes, VerticalEdgesLeaveTheLineHeight) {
    const auto height = [](const std::string& span) {
        const LaidOutPage laid = lay_out_page(
            "<style>body{margin:0}</style><div>x" + span + "</div>", 800, RenderMode::Reading);
        for (const LayoutBox& b : laid.page.tree.boxes)
            if (b.kind == BoxKind::Block && tag_name(laid.doc, b.node) == "div") return b.h;
        return -1.0f;
    };
    const float plain = height("<span>y</span>");
    EXPECT_EQ(height("<span style='padding:20px 0;border:5px solid;margin:30px 0'>y</span>"),
              plain);
    // The box's own font still counts, as the strut of an inline box.
    EXPECT_GT(height("<span style='font-size:40px;background:red'></span>"), plain);
}

TEST(ReadingInlineBoxes, HorizontalEdgesWrapWithTheirContent) {
    // The left edge goes to the next line with the word after it, not at the end of the first.
    const std::string body = "<div style='width:" + std::to_string(4 * kCh) +
                             "px'>ab <span style='background:red;padding-left:10px'>cd</span>"
                             "</div>";
    const float p = 10 / kCh;
    char bg[80], text[80];
    std::snprintf(bg, sizeof bg, "bg 0 25 %g 10 #ff0000 0", 2 + p);
    std::snprintf(text, sizeof text, "text %g 'cd'", p);
    EXPECT_EQ(painted(body), (Lines{"text 0 'ab'", bg, text}));
}

TEST(ReadingInlineBoxes, IntrinsicWidthsCountHorizontalEdges) {
    // A flex item is as wide as its content, the inline box's edges included.
    const LaidOutPage laid = lay_out_page(
        "<style>body{margin:0}</style><div style='display:flex'><p style='margin:0'><span "
        "style='padding:0 7px;border:3px solid;margin:0 5px'></span></p></div>",
        800, RenderMode::Reading);
    float width = -1;
    for (const LayoutBox& b : laid.page.tree.boxes)
        if (b.kind == BoxKind::Block && tag_name(laid.doc, b.node) == "p") width = b.w;
    EXPECT_EQ(width, 30);
}

TEST(ReadingInlineBoxes, APaddedLinkIsATargetAsAWhole) {
    const LaidOutPage laid = lay_out_page(
        "<style>body{margin:0}</style><div><a href=/x style='padding:4px 10px;"
        "background:#eee'>Go</a></div>",
        800, RenderMode::Reading);
    const LinkRegions links = collect_link_regions(laid.page.tree, laid.doc, laid.styles);
    ASSERT_FALSE(links.empty());
    // The first region is the part's box: the text's em box with the padding around it.
    EXPECT_EQ(links[0].href, "/x");
    EXPECT_EQ(links[0].x, 0);
    EXPECT_FLOAT_EQ(links[0].y, 14.4f - 12.8f - 4);
    EXPECT_FLOAT_EQ(links[0].h, 16 + 8);
    EXPECT_FLOAT_EQ(links[0].w, 20 + reading_text_width("Go", ReadingFace::Sans, 16));
    for (const LinkRegion& l : links) EXPECT_EQ(l.href, "/x");
}

TEST(ReadingInlineBoxes, ExactModeDrawsNoInlineBoxes) {
    EXPECT_EQ(painted("a<span style='background:red;padding:0 20px'>b</span><mark>c</mark>", 400,
                      RenderMode::Exact)
                  .size(),
              3u);
}

TEST(ReadingInlineBoxes, DocumentRoomCoversTheParts) {
    for (const char* html : {
             "<p>a <code style='background:#eee;border:1px dotted red;padding:2px'>b c d e f g h "
             "i j k l m n o p</code></p>",
             "<p><span style='background:red;border-radius:4px'>x<div>y</div>z</span>",
             "<mark>a<b style='border:3px dashed'>b<br>c</b></mark>",
         }) {
        EXPECT_EQ(checks::check_document_room(html, 60, RenderMode::Reading), "") << html;
        EXPECT_EQ(checks::check_document_room(html, 1000, RenderMode::Reading), "") << html;
    }
}

}  // namespace
}  // namespace ovix
