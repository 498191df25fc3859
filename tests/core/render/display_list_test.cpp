/*
 * Checks the drawing commands that the reference painter derives from a laid-out page. Each test
 * sets styles and attributes directly on PageBuilder nodes instead of going through HTML or CSS
 * text, then calls paint, which runs layout and hands the resulting tree to build_display_list
 * together with the same document and styles. The assertions pin both the order of the commands
 * and their geometry. Text positions follow from fixed factors of the font size: 0.56 per letter
 * and 0.32 per space.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout/page_builder.h"
#include "reference/reference.h"

namespace ovix {
namespace {

using reference::build_display_list;
using reference::CommandKind;
using reference::DisplayCommand;

using test_pages::PageBuilder;

std::vector<DisplayCommand> paint(PageBuilder& page, float width = 800) {
    const PageLayout out = page.layout(width);
    return build_display_list(out.tree, page.doc, page.styles);
}

// Reduces the commands to their kinds, so a test can compare paint order and count in one
// assertion before it looks at single commands.
std::vector<CommandKind> kinds(const std::vector<DisplayCommand>& cmds) {
    std::vector<CommandKind> out;
    for (const DisplayCommand& c : cmds) out.push_back(c.kind);
    return out;
}

TEST(DisplayList, BodyBackgroundCoversThePage) {
    PageBuilder page;
    page.style(kBodyNode).background = Color{1, 2, 3};
    page.style(kBodyNode).margin = {8, 8, 8, 8};
    page.style(kHtmlNode).background = Color{9, 9, 9};  // the root is never painted
    page.style(kHtmlNode).border_width = {3, 3, 3, 3};
    page.block(kBodyNode);
    const std::vector<DisplayCommand> cmds = paint(page);
    ASSERT_EQ(cmds.size(), 1u);
    const DisplayCommand& bg = cmds[0];
    EXPECT_EQ(bg.kind, CommandKind::Bg);
    EXPECT_EQ(bg.x, 8);
    EXPECT_EQ(bg.y, 8);
    // The rectangle starts inside the body margin yet keeps the full page size. The width stays
    // 800 rather than 800 - 16, and since the block is empty the height is just the two vertical
    // margins, 8 + 8 = 16.
    EXPECT_EQ(bg.w, 800);
    EXPECT_EQ(bg.h, 16);
    EXPECT_EQ(bg.color, (Color{1, 2, 3}));
}

TEST(DisplayList, BackgroundThenBorderPerBlock) {
    struct Case {
        bool background;
        Sides borders;
        std::vector<CommandKind> expected;
    };
    // One non-zero side is enough for a border command, and a block with neither background nor
    // border paints nothing. When both exist the background comes first, so the border is drawn
    // over it.
    const Case cases[] = {
        {false, {0, 0, 0, 0}, {}},
        {true, {0, 0, 0, 0}, {CommandKind::Bg}},
        {false, {1, 1, 1, 1}, {CommandKind::Border}},
        {false, {0, 0, 0, 2}, {CommandKind::Border}},
        {true, {1, 2, 3, 4}, {CommandKind::Bg, CommandKind::Border}},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        const NodeId div = page.block(kBodyNode);
        ComputedStyle& s = page.style(div);
        if (c.background) s.background = Color{10, 20, 30};
        s.border_width = c.borders;
        s.border_color = {4, 5, 6};
        s.border_radius = 6;
        // Sides are listed top, right, bottom, left, so the box moves to x 3, y 5 and its width
        // shrinks to 800 - 3 = 797.
        s.margin = {5, 0, 0, 3};
        s.min_height = 40;
        const std::vector<DisplayCommand> cmds = paint(page);
        ASSERT_EQ(kinds(cmds), c.expected);
        for (const DisplayCommand& cmd : cmds) {
            EXPECT_EQ(cmd.x, 3);
            EXPECT_EQ(cmd.y, 5);
            EXPECT_EQ(cmd.w, 797);
            // The minimum height already includes the borders: sides of 1 above and 3 below still
            // give 40, not 44.
            EXPECT_EQ(cmd.h, 40);
            if (cmd.kind == CommandKind::Bg) {
                EXPECT_EQ(cmd.color, (Color{10, 20, 30}));
                EXPECT_EQ(cmd.radius, 6);
            } else {
                EXPECT_EQ(cmd.color, (Color{4, 5, 6}));
                EXPECT_EQ(cmd.widths, c.borders);
            }
        }
    }
}

TEST(DisplayList, OneTextCommandPerFragmentWithItsStyle) {
    PageBuilder page;
    const NodeId h = page.block(kBodyNode, "h1");
    ComputedStyle& s = page.style(h);
    s.font_size = 32;
    s.font_weight = 700;
    s.color = {200, 0, 1};
    s.font_family = "serif";
    s.underline = true;
    page.text(h, "a b");
    const std::vector<DisplayCommand> cmds = paint(page);
    ASSERT_EQ(cmds.size(), 3u);
    const char* texts[] = {"a", " ", "b"};
    // At size 32 a letter advances 17.92 and the space 10.24, which puts the fragments at 0, 17.92
    // and 28.16. The bold weight does not widen them.
    const float xs[] = {0, 0.56f * 32, 0.56f * 32 + 0.32f * 32};
    for (std::size_t i = 0; i < 3; ++i) {
        const DisplayCommand& c = cmds[i];
        EXPECT_EQ(c.kind, CommandKind::Text);
        EXPECT_EQ(c.text, texts[i]);
        EXPECT_FLOAT_EQ(c.x, xs[i]);
        // For text, y is the baseline and not the top of the line: 0.8 * 32 = 25.6 below the top.
        EXPECT_FLOAT_EQ(c.y, 0.8f * 32);
        EXPECT_EQ(c.size, 32);
        EXPECT_EQ(c.weight, 700);
        EXPECT_EQ(c.color, (Color{200, 0, 1}));
        EXPECT_EQ(c.family, "serif");
        EXPECT_TRUE(c.underline);
        EXPECT_EQ(c.align, 0);
    }
}

TEST(DisplayList, AlignCodeAndShiftedX) {
    struct Case {
        TextAlign align;
        std::uint8_t code;
        float x;
    };
    const float word = 4 * 0.56f * 16;
    // The word is 35.84 wide, so centring moves it to 82.08 and right alignment to 164.16. Justify
    // shares code 2 with Right but leaves x at 0, so the code alone does not tell where the text
    // starts.
    const Case cases[] = {
        {TextAlign::Left, 0, 0},
        {TextAlign::Center, 1, (200 - word) * 0.5f},
        {TextAlign::Right, 2, 200 - word},
        {TextAlign::Justify, 2, 0},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        const NodeId p = page.block(kBodyNode, "p");
        page.style(p).text_align = c.align;
        page.style(p).width = {LengthUnit::Px, 200};
        page.text(p, "word");
        const std::vector<DisplayCommand> cmds = paint(page);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].align, c.code);
        EXPECT_FLOAT_EQ(cmds[0].x, c.x);
    }
}

TEST(DisplayList, ImagesOnlyWithSourceAndNeverBoxDecorations) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.text(p, "ab");
    // Without a src attribute no command is made, but the image still takes its 120px on the line.
    // The next image therefore starts at pen + 120 and the span's text, after three images, at pen
    // + 360.
    const NodeId none = page.image(p);
    page.style(none).background = Color{1, 1, 1};
    const NodeId empty_src = page.image(p);
    // An empty src counts as a source and yields an image command with empty text.
    page.attr(empty_src, "src", "");
    const NodeId img = page.image(p);
    page.attr(img, "src", "pics/cat.png?x=1&y=2");
    page.style(img).border_width = {2, 2, 2, 2};
    page.style(img).background = Color{1, 1, 1};
    const NodeId span = page.inline_element(p);
    page.style(span).background = Color{2, 2, 2};
    page.style(span).border_width = {1, 1, 1, 1};
    page.text(span, "s");
    const std::vector<DisplayCommand> cmds = paint(page);
    // a line paints all of its text before the images placed on it
    ASSERT_EQ(kinds(cmds), (std::vector<CommandKind>{CommandKind::Text, CommandKind::Text,
                                                     CommandKind::Img, CommandKind::Img}));
    const float pen = 2 * 0.56f * 16;
    EXPECT_EQ(cmds[1].text, "s");
    EXPECT_FLOAT_EQ(cmds[1].x, pen + 360);
    EXPECT_EQ(cmds[2].text, "");
    EXPECT_FLOAT_EQ(cmds[2].x, pen + 120);
    EXPECT_EQ(cmds[3].text, "pics/cat.png?x=1&y=2");
    EXPECT_FLOAT_EQ(cmds[3].x, pen + 240);
    EXPECT_EQ(cmds[3].y, 0);
    EXPECT_EQ(cmds[3].w, 120);
    EXPECT_EQ(cmds[3].h, 90);
}

TEST(DisplayList, FlexTextItemsPaintOnlyTheirBoxes) {
    PageBuilder page;
    const NodeId row = page.block(kBodyNode);
    page.style(row).display = Display::Flex;
    page.style(row).border_width = {1, 1, 1, 1};
    page.text(row, "hidden text");
    const std::vector<DisplayCommand> cmds = paint(page);
    // the container and its text item both draw the border; no text command
    EXPECT_EQ(kinds(cmds), (std::vector<CommandKind>{CommandKind::Border, CommandKind::Border}));
}

}  // namespace
}  // namespace ovix
