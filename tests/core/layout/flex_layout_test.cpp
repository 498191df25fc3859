#include <gtest/gtest.h>

#include <vector>

#include "core/layout/page_builder.h"

namespace ovix {
namespace {

using test_pages::box_of;
using test_pages::boxes_of_kind;
using test_pages::PageBuilder;

// A flex row of `width` inside an 800px page, with its content box at (10, 20).
struct FlexFixture {
    PageBuilder page;
    NodeId container;

    explicit FlexFixture(float width = 600, bool row = true) {
        container = page.block(kBodyNode);
        ComputedStyle& s = page.style(container);
        s.display = Display::Flex;
        s.flex_row = row;
        s.width = {LengthUnit::Px, width};
        s.padding = {20, 0, 0, 10};
    }
    NodeId item(Length width, float grow = 0) {
        const NodeId id = page.block(container);
        page.style(id).width = width;
        page.style(id).flex_grow = grow;
        return id;
    }
    NodeId sized_item(float w, float h) {
        const NodeId id = item({LengthUnit::Px, w});
        page.style(id).min_height = h;
        return id;
    }
};

constexpr Length px(float v) {
    return {LengthUnit::Px, v};
}
constexpr Length kAuto{};

TEST(FlexRow, SlotsFromBasesGapsAndGrowth) {
    struct Case {
        const char* name;
        std::vector<Length> widths;
        std::vector<float> grows;
        float gap;
        TextAlign justify;
        std::vector<float> xs;  // relative to the content box
        std::vector<float> ws;
    };
    const Case cases[] = {
        {"fixed and growing",
         {px(100), px(100), kAuto},
         {0, 0, 1},
         10,
         TextAlign::Left,
         {0, 110, 220},
         {100, 100, 380}},
        {"equal shares whatever the grow",
         {kAuto, kAuto},
         {1, 3},
         0,
         TextAlign::Left,
         {0, 300},
         {300, 300}},
        {"justify center",
         {px(100), px(100)},
         {0, 0},
         0,
         TextAlign::Center,
         {200, 300},
         {100, 100}},
        {"justify right", {px(100), px(100)}, {0, 0}, 0, TextAlign::Right, {400, 500}, {100, 100}},
        {"space-between acts as start",
         {px(100), px(100)},
         {0, 0},
         0,
         TextAlign::Justify,
         {0, 100},
         {100, 100}},
        {"center with growth fills",
         {px(100), kAuto},
         {0, 1},
         0,
         TextAlign::Center,
         {0, 100},
         {100, 500}},
        {"overflow leaves growers nothing",
         {px(400), px(300), kAuto},
         {0, 0, 1},
         0,
         TextAlign::Center,
         {0, 400, 700},
         {400, 300, 0}},
        {"percent applies twice", {{LengthUnit::Percent, 50}}, {0}, 0, TextAlign::Left, {0}, {150}},
    };
    for (const Case& c : cases) {
        FlexFixture f;
        f.page.style(f.container).column_gap = c.gap;
        f.page.style(f.container).justify_content = c.justify;
        std::vector<NodeId> items;
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            items.push_back(f.item(c.widths[i], c.grows[i]));
        const PageLayout out = f.page.layout(800);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const LayoutBox& b = out.tree.boxes[box_of(out.tree, items[i])];
            EXPECT_FLOAT_EQ(b.x, 10 + c.xs[i]) << c.name << " item " << i;
            EXPECT_FLOAT_EQ(b.w, c.ws[i]) << c.name << " item " << i;
            EXPECT_EQ(b.y, 20) << c.name;
            EXPECT_EQ(b.parent, box_of(out.tree, f.container));
        }
    }
}

TEST(FlexRow, AutoBasisIsTextWidthPlusPadding) {
    FlexFixture f;
    const NodeId a = f.item(kAuto);
    f.page.style(a).padding = {0, 7, 0, 3};
    f.page.style(a).margin = {0, 50, 0, 50};  // margins are not part of the basis
    f.page.text(a, "hello");
    const NodeId b = f.item(px(10));
    const PageLayout out = f.page.layout(800);
    const float basis = 5 * 0.56f * 16 + 10;
    const LayoutBox& first = out.tree.boxes[box_of(out.tree, a)];
    EXPECT_FLOAT_EQ(first.x, 10 + 50);
    EXPECT_EQ(first.w, 10);  // the margins eat the whole content width
    EXPECT_FLOAT_EQ(out.tree.boxes[box_of(out.tree, b)].x, 10 + basis);
}

TEST(FlexRow, RowHeightIsTheTallestItemAndItemsKeepTheirHeights) {
    FlexFixture f;
    const NodeId a = f.sized_item(100, 20);
    const NodeId b = f.sized_item(100, 50);
    f.page.style(b).margin = {5, 0, 5, 0};
    const PageLayout out = f.page.layout(800);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, a)].h, 20);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, b)].y, 25);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, f.container)].h, 20 + 60);
}

TEST(FlexRow, AlignItemsCenterMovesEachItemWithItsContent) {
    FlexFixture f;
    f.page.style(f.container).align_items = TextAlign::Center;
    const NodeId small = f.item(px(100));
    f.page.style(small).margin = {4, 0, 0, 0};
    const NodeId inner = f.page.block(small);
    f.page.text(inner, "text");  // one 22.4px line: margin box 26.4
    const NodeId tall = f.sized_item(100, 80);
    const PageLayout out = f.page.layout(800);

    const float dy = (80 - 26.4f) * 0.5f;
    const LayoutBox& s = out.tree.boxes[box_of(out.tree, small)];
    EXPECT_FLOAT_EQ(s.y, 20 + 4 + dy);
    EXPECT_FLOAT_EQ(out.tree.boxes[box_of(out.tree, inner)].y, 24 + dy);
    const LayoutBox& line = out.tree.boxes[boxes_of_kind(out.tree, BoxKind::Line).at(0)];
    EXPECT_FLOAT_EQ(line.y, 24 + dy);
    EXPECT_GT(line.fragment_count, 0u);
    EXPECT_FLOAT_EQ(line.baseline, 24 + dy + 12.8f);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, tall)].y, 20);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, f.container)].h, 20 + 80);
}

TEST(FlexRow, AlignItemsCenterInsideACenteredRowMovesOnceAtEachLevel) {
    FlexFixture f;
    f.page.style(f.container).align_items = TextAlign::Center;
    const NodeId outer = f.item(px(200));
    f.page.style(outer).display = Display::Flex;
    f.page.style(outer).align_items = TextAlign::Center;
    const NodeId a = f.page.block(outer);
    f.page.style(a).width = px(50);
    f.page.style(a).min_height = 10;
    const NodeId b = f.page.block(outer);
    f.page.style(b).width = px(50);
    f.page.style(b).min_height = 30;
    f.sized_item(100, 70);
    const PageLayout out = f.page.layout(800);
    // outer row is 30 high and moves by 20; a moves by 10 more inside it
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, outer)].y, 40);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, a)].y, 50);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, b)].y, 40);
}

TEST(FlexRow, CommentAndTextChildrenAreItems) {
    FlexFixture f;
    f.page.style(f.container).column_gap = 10;
    f.page.style(f.container).background = Color{1, 2, 3};
    const NodeId a = f.item(px(100));
    f.page.comment(f.container);
    const NodeId b = f.item(px(100));
    const NodeId text = f.page.text(f.container, "loose");
    const PageLayout out = f.page.layout(800);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, a)].x, 10);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, b)].x, 10 + 100 + 20);
    // the text item copies the container's style: a 600px flex box, no lines
    const LayoutBox& t = out.tree.boxes[box_of(out.tree, text)];
    EXPECT_EQ(t.kind, BoxKind::Block);
    EXPECT_EQ(t.x, 10 + 230);
    EXPECT_EQ(t.w, 610);
    EXPECT_TRUE(boxes_of_kind(out.tree, BoxKind::Line).empty());
}

TEST(FlexColumn, StacksItemsWithRowGap) {
    FlexFixture f(600, false);
    f.page.style(f.container).row_gap = 8;
    f.page.style(f.container).justify_content = TextAlign::Center;  // no effect on a column
    std::vector<NodeId> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(f.item(kAuto, 1));
        f.page.style(items.back()).min_height = 20;
    }
    const PageLayout out = f.page.layout(800);
    for (int i = 0; i < 3; ++i) {
        const LayoutBox& b = out.tree.boxes[box_of(out.tree, items[i])];
        EXPECT_EQ(b.x, 10);
        EXPECT_EQ(b.y, 20 + i * 28);
        EXPECT_EQ(b.w, 600);
    }
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, f.container)].h, 20 + 76);
}

TEST(FlexLayout, EmptyContainerKeepsPaddingAndBorders) {
    for (bool row : {true, false}) {
        FlexFixture f(600, row);
        f.page.style(f.container).border_width = {1, 1, 1, 1};
        f.page.style(f.container).row_gap = 8;
        const NodeId hidden = f.item(px(10));
        f.page.style(hidden).display = Display::None;
        const PageLayout out = f.page.layout(800);
        EXPECT_EQ(out.tree.boxes.size(), 3u);
        EXPECT_EQ(out.tree.boxes[box_of(out.tree, f.container)].h, 22);
    }
}

}  // namespace
}  // namespace ovix
