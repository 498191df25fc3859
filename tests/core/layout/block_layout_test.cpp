/*
 * Builds small pages node by node and checks the boxes that block layout makes from them. Building
 * by hand allows input that the parser would not produce, such as blank text nodes, and style
 * values that are not finite. Styles and children are set first, then one layout call returns the
 * box tree and the page size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/layout/box_dump.h"
#include "core/layout/page_builder.h"

namespace ovix {
namespace {

using box_dump::dump_layout;
using box_dump::trimmed;
using test_pages::PageBuilder;

constexpr float kLine = 16 * 1.4f;  // one line of default text

// A width below 50, or NaN, becomes 50; fractions and infinity pass unchanged.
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
        // Stops the test here, since the lines below index boxes 0 and 1.
        ASSERT_GE(out.tree.boxes.size(), 2u);
        EXPECT_EQ(out.tree.boxes[0].kind, BoxKind::Root);
        EXPECT_EQ(out.tree.boxes[0].w, c.width);
        EXPECT_EQ(out.tree.boxes[1].w, c.width);
        EXPECT_FLOAT_EQ(out.height, kLine) << c.viewport;
    }
}

// The parser never makes blank text nodes; layout still skips them.
TEST(BlockLayout, BlankTextMakesNoLineButACommentMakesAnEmptyOne) {
    PageBuilder page;
    const NodeId a = page.block(kBodyNode);
    // Fixed heights show what lies between the two blocks: 10 + 22.4 + 10 gives 42.4, so the
    // comment makes one line and the blank text none.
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
        // The viewport is not finite either, so with +inf even the available width is infinite.
        const PageLayout out = page.layout(bad);
        // No positions are checked, only that layout returns and has made boxes.
        EXPECT_GE(out.tree.boxes.size(), 4u);
    }
}

}  // namespace
}  // namespace ovix
