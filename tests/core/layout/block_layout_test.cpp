#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/layout/page_builder.h"

namespace ovix {
namespace {

using test_pages::box_of;
using test_pages::boxes_of_kind;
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

TEST(LayoutPage, EmptyBodyHasNoHeight) {
    PageBuilder page;
    const PageLayout out = page.layout(800);
    EXPECT_EQ(out.height, 0);
    ASSERT_EQ(out.tree.boxes.size(), 2u);
    EXPECT_EQ(out.tree.boxes[1].node, kBodyNode);
    EXPECT_EQ(out.tree.boxes[1].parent, 0u);
}

TEST(LayoutPage, HiddenBodyKeepsOriginAndGetsPageWidth) {
    PageBuilder page;
    page.style(kBodyNode).display = Display::None;
    page.style(kBodyNode).margin = {8, 8, 8, 8};
    page.text(page.block(kBodyNode), "x");
    const PageLayout out = page.layout(800);
    EXPECT_EQ(out.height, 0);
    ASSERT_EQ(out.tree.boxes.size(), 2u);
    const LayoutBox& body = out.tree.boxes[1];
    EXPECT_EQ(body.x, 0);
    EXPECT_EQ(body.y, 0);
    EXPECT_EQ(body.w, 800);
    EXPECT_EQ(body.h, 0);
}

TEST(BlockLayout, VerticalMarginsAddAndBodyMarginSurroundsContent) {
    PageBuilder page;
    page.style(kBodyNode).margin = {8, 8, 8, 8};
    NodeId p[2];
    for (NodeId& id : p) {
        id = page.block(kBodyNode, "p");
        page.style(id).margin = {16, 0, 16, 0};
        page.text(id, "para");
    }
    const PageLayout out = page.layout(800);
    const LayoutBox& first = out.tree.boxes[box_of(out.tree, p[0])];
    const LayoutBox& second = out.tree.boxes[box_of(out.tree, p[1])];
    EXPECT_FLOAT_EQ(first.y, 8 + 16);
    EXPECT_FLOAT_EQ(first.x, 8);
    EXPECT_FLOAT_EQ(first.w, 800 - 16);
    EXPECT_FLOAT_EQ(second.y - (first.y + first.h), 32);
    EXPECT_FLOAT_EQ(out.height, 8 + 16 + kLine + 32 + kLine + 16 + 8);
    const LayoutBox& body = out.tree.boxes[1];
    EXPECT_EQ(body.x, 8);
    EXPECT_EQ(body.y, 8);
    EXPECT_EQ(body.w, 800);  // overwritten with the page width
    EXPECT_EQ(body.h, out.height);
}

TEST(BlockLayout, WidthResolution) {
    struct Case {
        const char* name;
        Length width;
        bool auto_margins;
        Display display;
        float min_width, max_width;
        float x, w;
    };
    const float big = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"px centred", {LengthUnit::Px, 200}, true, Display::Block, 0, big, 300, 200},
        {"percent centred", {LengthUnit::Percent, 50}, true, Display::Block, 0, big, 200, 400},
        {"percent", {LengthUnit::Percent, 50}, false, Display::Block, 0, big, 0, 400},
        {"em is auto", {LengthUnit::Em, 10}, false, Display::Block, 0, big, 0, 800},
        {"auto", {LengthUnit::Auto, 0}, true, Display::Block, 0, big, 0, 800},
        {"flex not centred", {LengthUnit::Px, 200}, true, Display::Flex, 0, big, 0, 200},
        {"min width", {LengthUnit::Px, 200}, false, Display::Block, 300, big, 0, 300},
        {"max width", {LengthUnit::Px, 200}, false, Display::Block, 0, 100, 0, 100},
        {"max wins over min", {LengthUnit::Px, 200}, false, Display::Block, 300, 100, 0, 100},
        {"wider than container", {LengthUnit::Px, 900}, true, Display::Block, 0, big, 0, 900},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        const NodeId div = page.block(kBodyNode);
        ComputedStyle& s = page.style(div);
        s.display = c.display;
        s.width = c.width;
        s.margin_auto = {false, c.auto_margins, false, c.auto_margins};
        s.min_width = c.min_width;
        s.max_width = c.max_width;
        const PageLayout out = page.layout(800);
        const LayoutBox& b = out.tree.boxes[box_of(out.tree, div)];
        EXPECT_FLOAT_EQ(b.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(b.w, c.w) << c.name;
    }
}

TEST(BlockLayout, AutoWidthFillsBetweenMarginsPaddingAndBorders) {
    PageBuilder page;
    const NodeId outer = page.block(kBodyNode);
    page.style(outer).margin = {1, 5, 3, 7};
    page.style(outer).padding = {2, 10, 4, 12};
    page.style(outer).border_width = {1, 2, 3, 4};
    const NodeId inner = page.block(outer);
    page.text(inner, "x");
    const PageLayout out = page.layout(800);
    const LayoutBox& o = out.tree.boxes[box_of(out.tree, outer)];
    const LayoutBox& i = out.tree.boxes[box_of(out.tree, inner)];
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.y, 1);
    EXPECT_EQ(o.w, 800 - 5 - 7);
    EXPECT_FLOAT_EQ(o.h, 2 + 1 + kLine + 4 + 3);
    EXPECT_EQ(i.x, 7 + 4 + 12);
    EXPECT_EQ(i.y, 1 + 1 + 2);
    EXPECT_EQ(i.w, 800 - 5 - 7 - 10 - 12 - 2 - 4);
    EXPECT_FLOAT_EQ(out.height, 1 + o.h + 3);
}

TEST(BlockLayout, NegativeMarginsMoveUpAndLeft) {
    PageBuilder page;
    const NodeId div = page.block(kBodyNode);
    page.style(div).margin = {-10, 0, 0, -20};
    page.style(div).min_height = 30;
    const PageLayout out = page.layout(800);
    const LayoutBox& b = out.tree.boxes[box_of(out.tree, div)];
    EXPECT_EQ(b.x, -20);
    EXPECT_EQ(b.y, -10);
    EXPECT_EQ(b.w, 820);
    EXPECT_EQ(out.height, 20);
}

TEST(BlockLayout, MinHeightRaisesAndMaxHeightNeverLowers) {
    PageBuilder page;
    const NodeId tall = page.block(kBodyNode);
    page.style(tall).min_height = 100;
    const NodeId capped = page.block(kBodyNode);
    page.style(capped).max_height = 10;
    page.style(capped).height = {LengthUnit::Px, 10};  // height is not used for blocks
    const NodeId content = page.block(capped);
    page.style(content).min_height = 50;
    const PageLayout out = page.layout(800);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, tall)].h, 100);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, capped)].h, 50);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, capped)].y, 100);
    EXPECT_EQ(out.height, 150);
}

TEST(BlockLayout, TextBlockTextCreatesBoxesInDocumentOrder) {
    PageBuilder page;
    const NodeId container = page.block(kBodyNode);
    page.text(container, "before");
    const NodeId div = page.block(container);
    page.text(div, "inside");
    page.text(container, "after");
    const PageLayout out = page.layout(800);
    const auto& boxes = out.tree.boxes;
    ASSERT_EQ(boxes.size(), 7u);
    const BoxKind kinds[] = {BoxKind::Root,  BoxKind::Block, BoxKind::Block, BoxKind::Line,
                             BoxKind::Block, BoxKind::Line,  BoxKind::Line};
    const float ys[] = {0, 0, 0, 0, kLine, kLine, 2 * kLine};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].kind, kinds[i]) << i;
        EXPECT_FLOAT_EQ(boxes[i].y, ys[i]) << i;
    }
    EXPECT_EQ(boxes[4].node, div);
    EXPECT_EQ(boxes[5].parent, 4u);
    EXPECT_EQ(boxes[6].parent, 2u);
    EXPECT_EQ(
        test_pages::fragment_text(page.doc, test_pages::fragments_of(out.tree, boxes[6]).at(0)),
        "after");
    EXPECT_FLOAT_EQ(out.height, 3 * kLine);
}

TEST(BlockLayout, HiddenChildrenTakeNoSpace) {
    PageBuilder page;
    const NodeId gone = page.block(kBodyNode);
    page.style(gone).display = Display::None;
    page.text(page.block(gone), "inside a hidden parent");
    const NodeId shown = page.block(kBodyNode);
    page.text(shown, "visible");
    const NodeId hidden_span = page.inline_element(shown);
    page.style(hidden_span).display = Display::None;
    page.text(hidden_span, "no");
    const PageLayout out = page.layout(800);
    EXPECT_EQ(out.tree.boxes.size(), 4u);  // root, body, shown, one line
    EXPECT_EQ(box_of(out.tree, gone), kNoBox);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, shown)].y, 0);
    EXPECT_EQ(out.tree.boxes[3].fragment_count, 1u);
    EXPECT_FLOAT_EQ(out.height, kLine);
}

TEST(BlockLayout, BlankTextMakesNoLineButACommentMakesAnEmptyOne) {
    PageBuilder page;
    const NodeId a = page.block(kBodyNode);
    page.style(a).min_height = 10;
    page.text(kBodyNode, "  \n\t ");
    page.comment(kBodyNode);
    const NodeId b = page.block(kBodyNode);
    page.style(b).min_height = 10;
    const PageLayout out = page.layout(800);
    const auto lines = boxes_of_kind(out.tree, BoxKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    const LayoutBox& line = out.tree.boxes[lines[0]];
    EXPECT_EQ(line.y, 10);
    EXPECT_FLOAT_EQ(line.h, 22.4f);
    EXPECT_EQ(line.fragment_count, 0u);
    EXPECT_FLOAT_EQ(out.tree.boxes[box_of(out.tree, b)].y, 10 + 22.4f);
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
