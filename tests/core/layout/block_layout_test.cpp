#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/layout/box_dump.h"
#include "core/layout/page_builder.h"

namespace ovix {
namespace {

using box_dump::dump_layout;
using box_dump::expect_layouts;
using box_dump::trimmed;
using test_pages::PageBuilder;

constexpr float kLine = 16 * 1.4f;  // one line of default text

TEST(LayoutPage, ClampsViewportWidth) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float viewport;
        float width;
    };
    for (const Case c : {Case{10, 50}, Case{0, 50}, Case{-5, 50}, Case{NAN, 50}, Case{320, 320},
                         Case{320.5f, 320.5f}, Case{inf, inf}}) {
        PageBuilder page;
        page.text(page.block(kBodyNode), "x");
        const PageLayout out = page.layout(c.viewport);
        EXPECT_EQ(out.width, c.width) << c.viewport;
        ASSERT_GE(out.tree.boxes.size(), 2u);
        EXPECT_EQ(out.tree.boxes[0].kind, BoxKind::Root);
        EXPECT_EQ(out.tree.boxes[0].w, c.width);
        EXPECT_EQ(out.tree.boxes[1].w, c.width);
        EXPECT_FLOAT_EQ(out.height, kLine) << c.viewport;
    }
}

TEST(LayoutPage, BodyBox) {
    expect_layouts({
        // an empty body has no height
        {R"()", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
)"},
        // a hidden body keeps the origin and gets the page width
        {R"(<style>body{display:none;margin:8px}</style><div>x</div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
)"},
        // vertical margins add; the body's margin surrounds the content; the body box is as wide as
        // the page
        {R"(<style>body{margin:8px}</style><p>para</p><p>para</p>)", R"(
page 800x124.8
root html @0,0 800x124.8
  block body @8,8 800x124.8
    block p @8,24 784x22.4
      line @8,24 784x22.4
        "para" @8,36.8 w35.84
    block p @8,78.4 784x22.4
      line @8,78.4 784x22.4
        "para" @8,91.2 w35.84
)"},
    });
}

TEST(BlockLayout, WidthResolution) {
    expect_layouts({
        {R"(<div style="width:200px;margin:0 auto"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @300,0 200x0
)"},
        {R"(<div style="width:50%;margin:0 auto"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @200,0 400x0
)"},
        {R"(<div style="width:50%"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 400x0
)"},
        // em widths count as auto
        {R"(<div style="width:10em"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 800x0
)"},
        {R"(<div style="width:auto;margin:0 auto"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 800x0
)"},
        // a flex box is not centred
        {R"(<div style="display:flex;width:200px;margin:0 auto"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 200x0
)"},
        {R"(<div style="width:200px;min-width:300px"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 300x0
)"},
        {R"(<div style="width:200px;max-width:100px"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 100x0
)"},
        // max wins over min
        {R"(<div style="width:200px;min-width:300px;max-width:100px"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 100x0
)"},
        // wider than its container: not centred
        {R"(<div style="width:900px;margin:0 auto"></div>)", R"(
page 800x0
root html @0,0 800x0
  block body @0,0 800x0
    block div @0,0 900x0
)"},
    });
}

TEST(BlockLayout, BoxEdgesAndHeights) {
    expect_layouts({
        // auto width fills between margins, padding and borders
        {R"(<div style="margin:1px 5px 3px 7px;padding:2px 10px 4px 12px;border-width:1px 2px 3px 4px"><div>x</div></div>)",
         R"(
page 800x36.4
root html @0,0 800x36.4
  block body @0,0 800x36.4
    block div @7,1 788x32.4
      block div @23,4 760x22.4
        line @23,4 760x22.4
          "x" @23,16.8 w8.96
)"},
        // negative margins move up and left
        {R"(<div style="margin:-10px 0 0 -20px;min-height:30px"></div>)", R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @-20,-10 820x30
)"},
        // min-height raises, max-height never lowers; blocks ignore height
        {R"(<div style="min-height:100px"></div><div style="max-height:10px;height:10px"><div style="min-height:50px"></div></div>)",
         R"(
page 800x150
root html @0,0 800x150
  block body @0,0 800x150
    block div @0,0 800x100
    block div @0,100 800x50
      block div @0,100 800x50
)"},
    });
}

TEST(BlockLayout, BoxesInDocumentOrder) {
    expect_layouts({
        // text, block, text: a line, the block, another line
        {R"(<div>before<div>inside</div>after</div>)", R"(
page 800x67.2
root html @0,0 800x67.2
  block body @0,0 800x67.2
    block div @0,0 800x67.2
      line @0,0 800x22.4
        "before" @0,12.8 w53.76
      block div @0,22.4 800x22.4
        line @0,22.4 800x22.4
          "inside" @0,35.2 w53.76
      line @0,44.8 800x22.4
        "after" @0,57.6 w44.8
)"},
        // hidden children take no space
        {R"(<div style="display:none"><div>inside a hidden parent</div></div><div>visible<span style="display:none">no</span></div>)",
         R"(
page 800x22.4
root html @0,0 800x22.4
  block body @0,0 800x22.4
    block div @0,0 800x22.4
      line @0,0 800x22.4
        "visible" @0,12.8 w62.72
)"},
    });
}

// The parser never makes blank text nodes; layout still skips them.
TEST(BlockLayout, BlankTextMakesNoLineButACommentMakesAnEmptyOne) {
    PageBuilder page;
    const NodeId a = page.block(kBodyNode);
    page.style(a).min_height = 10;
    page.text(kBodyNode, "  \n\t ");
    page.comment(kBodyNode);
    const NodeId b = page.block(kBodyNode);
    page.style(b).min_height = 10;
    const PageLayout out = page.layout(800);
    EXPECT_EQ(dump_layout(page.doc, page.styles, out), trimmed(R"(
page 800x42.4
root html @0,0 800x42.4
  block body @0,0 800x42.4
    block div @0,0 800x10
    line @0,10 800x22.4
    block div @0,32.4 800x10
)"));
}

TEST(BlockLayout, NonFiniteLengthsDoNotBreakLayout) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {NAN, inf, -inf}) {
        PageBuilder page;
        const NodeId div = page.block(kBodyNode);
        page.style(div).width = {LengthUnit::Px, bad};
        page.style(div).margin = {bad, bad, bad, bad};
        page.style(div).min_width = bad;
        page.style(div).max_width = bad;
        page.style(div).min_height = bad;
        page.text(div, "text that has to go somewhere");
        const NodeId row = page.block(div);
        page.style(row).display = Display::Flex;
        page.style(row).column_gap = bad;
        page.text(page.block(row), "item");
        page.image(div);
        const PageLayout out = page.layout(bad);
        EXPECT_GE(out.tree.boxes.size(), 4u);
    }
}

}  // namespace
}  // namespace ovix
