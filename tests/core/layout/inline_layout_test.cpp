#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout/page_builder.h"
#include "layout/intrinsic_width.h"

namespace ovix {
namespace {

using test_pages::box_of;
using test_pages::boxes_of_kind;
using test_pages::fragment_text;
using test_pages::fragments_of;
using test_pages::PageBuilder;

constexpr float kChar = 0.56f * 16;   // one letter at 16px
constexpr float kSpace = 0.32f * 16;  // one space at 16px

std::vector<std::string> line_texts(const PageBuilder& page, const LayoutTree& tree,
                                    const LayoutBox& line) {
    std::vector<std::string> out;
    for (const TextFragment& f : tree.fragments_of(line)) out.push_back(fragment_text(page.doc, f));
    return out;
}

TEST(InlineLayout, FragmentsAreSegmentsOnTheBaseline) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.style(p).margin = {10, 0, 0, 5};
    const NodeId t = page.text(p, "  hello,  world \n");
    const PageLayout out = page.layout(800);
    const auto lines = boxes_of_kind(out.tree, BoxKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    const LayoutBox& line = out.tree.boxes[lines[0]];
    EXPECT_EQ(line.parent, box_of(out.tree, p));
    EXPECT_EQ(line.node, kNoNode);
    EXPECT_EQ(line.x, 5);
    EXPECT_EQ(line.y, 10);
    EXPECT_EQ(line.w, 795);
    EXPECT_FLOAT_EQ(line.h, 22.4f);
    // leading and trailing white space of the run make no items
    EXPECT_EQ(line_texts(page, out.tree, line),
              (std::vector<std::string>{"hello", ",", "  ", "world"}));
    const float xs[] = {5, 5 + 5 * kChar, 5 + 6 * kChar, 5 + 6 * kChar + 2 * kSpace};
    const float ws[] = {5 * kChar, kChar, 2 * kSpace, 5 * kChar};
    for (std::size_t i = 0; i < 4; ++i) {
        const TextFragment f = fragments_of(out.tree, line)[i];
        EXPECT_EQ(f.node, t);
        EXPECT_FLOAT_EQ(f.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(fragment_width(page.doc, page.styles, f), ws[i]) << i;
    }
    EXPECT_FLOAT_EQ(line.baseline, 10 + 0.8f * 16);
}

TEST(InlineLayout, GreedyFillCountsWhiteSpaceTwice) {
    // "aaaaa bbbbb" is 94.72 wide, but the fill test sees 99.84.
    struct Case {
        float width;
        std::vector<std::vector<std::string>> lines;
    };
    const Case cases[] = {
        {100, {{"aaaaa", " ", "bbbbb"}}},      {95, {{"aaaaa", " "}, {"bbbbb"}}},
        {49.92f, {{"aaaaa", " "}, {"bbbbb"}}},  // the space fits exactly, counted once
        {49.9f, {{"aaaaa"}, {"bbbbb"}}},        // the space does not fit and starts no line
        {10, {{"aaaaa"}, {"bbbbb"}}},           // a word wider than the line sits alone
    };
    for (const Case& c : cases) {
        PageBuilder exact;
        const NodeId div = exact.block(kBodyNode);
        exact.style(div).width = {LengthUnit::Px, c.width};
        exact.text(div, "aaaaa bbbbb");
        const PageLayout laid = exact.layout(800);
        const auto lines = boxes_of_kind(laid.tree, BoxKind::Line);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.width;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LayoutBox& line = laid.tree.boxes[lines[i]];
            EXPECT_EQ(line_texts(exact, laid.tree, line), c.lines[i]) << c.width;
            EXPECT_FLOAT_EQ(line.y, i * 22.4f);
            EXPECT_FLOAT_EQ(fragments_of(laid.tree, line)[0].x, 0);
        }
        EXPECT_FLOAT_EQ(laid.height, c.lines.size() * 22.4f);
    }
}

TEST(InlineLayout, WideTextNeverBreaks) {
    PageBuilder page;
    const NodeId div = page.block(kBodyNode);
    page.style(div).width = {LengthUnit::Px, 30};
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xE4\xB8\xAD\xEF\xBC\x8C";  // ideograph, full-width comma
    page.text(div, text);
    const PageLayout out = page.layout(800);
    const auto lines = boxes_of_kind(out.tree, BoxKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(out.tree.boxes[lines[0]].fragment_count, 1u);
    EXPECT_FLOAT_EQ(
        fragment_width(page.doc, page.styles, fragments_of(out.tree, out.tree.boxes[lines[0]])[0]),
        40 * 16);
}

TEST(InlineLayout, AlignmentOffsetsTheLine) {
    struct Case {
        TextAlign align;
        float image_width;
        float x;
    };
    const Case cases[] = {
        {TextAlign::Left, 100, 0},    {TextAlign::Center, 100, 100}, {TextAlign::Right, 100, 200},
        {TextAlign::Justify, 100, 0}, {TextAlign::Center, 400, 0},   {TextAlign::Right, 400, 0},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        const NodeId div = page.block(kBodyNode);
        page.style(div).width = {LengthUnit::Px, 300};
        page.style(div).margin = {0, 0, 0, 7};
        page.style(div).text_align = c.align;
        const NodeId img = page.image(div);
        page.style(img).width = {LengthUnit::Px, c.image_width};
        const PageLayout out = page.layout(800);
        const LayoutBox& b = out.tree.boxes[box_of(out.tree, img)];
        EXPECT_FLOAT_EQ(b.x, 7 + c.x) << int(c.align) << " " << c.image_width;
        // the line itself keeps the content edge and full width
        EXPECT_EQ(out.tree.boxes[b.parent].x, 7);
        EXPECT_EQ(out.tree.boxes[b.parent].w, 300);
    }
}

TEST(InlineLayout, ImagesSitOnTheLineTop) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.style(p).margin = {4, 0, 0, 0};
    page.text(p, "ab ");
    const NodeId plain = page.image(p);
    page.attr(plain, "src", "a.png");
    page.attr(plain, "width", "10");  // attributes never size an image
    const NodeId sized = page.image(p);
    page.style(sized).width = {LengthUnit::Px, 300};
    page.style(sized).border_width = {5, 5, 5, 5};
    page.style(sized).margin = {9, 9, 9, 9};
    const PageLayout out = page.layout(800);

    const LayoutBox& a = out.tree.boxes[box_of(out.tree, plain)];
    EXPECT_EQ(a.kind, BoxKind::InlineBlock);
    EXPECT_FLOAT_EQ(a.x, 2 * kChar + kSpace);
    EXPECT_EQ(a.y, 4);
    EXPECT_EQ(a.w, 120);
    EXPECT_EQ(a.h, 90);
    EXPECT_EQ(box_source(page.doc, a), std::optional<std::string_view>("a.png"));
    const LayoutBox& b = out.tree.boxes[box_of(out.tree, sized)];
    EXPECT_FLOAT_EQ(b.x, a.x + 120);
    EXPECT_EQ(b.y, 4);
    EXPECT_EQ(b.w, 300);
    EXPECT_EQ(b.h, 90);
    EXPECT_FALSE(box_source(page.doc, b).has_value());

    const LayoutBox& line = out.tree.boxes[a.parent];
    EXPECT_EQ(line.kind, BoxKind::Line);
    EXPECT_EQ(line.h, 90);
    // the baseline depends only on the font size
    EXPECT_GT(line.fragment_count, 0u);
    EXPECT_FLOAT_EQ(line.baseline, 4 + 12.8f);
    EXPECT_FLOAT_EQ(out.height, 4 + 90);
}

TEST(InlineLayout, ImageHeightAndLargestFontSetTheLine) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.text(p, "small");
    const NodeId big = page.inline_element(p);
    page.style(big).font_size = 30;
    page.text(big, "BIG");
    const NodeId img = page.image(p);
    page.style(img).height = {LengthUnit::Px, 20};
    const PageLayout out = page.layout(800);
    const LayoutBox& line = out.tree.boxes[boxes_of_kind(out.tree, BoxKind::Line).at(0)];
    EXPECT_FLOAT_EQ(line.h, 1.4f * 30);
    EXPECT_EQ(line.fragment_count, 2u);
    EXPECT_FLOAT_EQ(line.baseline, 0.8f * 30);
    EXPECT_EQ(out.tree.boxes[box_of(out.tree, img)].h, 20);
}

TEST(InlineLayout, InlineBlockWithTextIsAnEmptyAtomicBox) {
    PageBuilder page;
    const NodeId div = page.block(kBodyNode);
    const NodeId ib = page.element(div, "div", PageBuilder::with_display(Display::InlineBlock));
    page.style(ib).height = {LengthUnit::Px, 40};
    page.text(ib, "not laid out");
    page.text(div, "after");
    const PageLayout out = page.layout(800);
    const LayoutBox& box = out.tree.boxes[box_of(out.tree, ib)];
    EXPECT_EQ(box.w, 120);
    EXPECT_EQ(box.h, 40);
    EXPECT_EQ(box.child_count, 0u);
    const LayoutBox& line = out.tree.boxes[box.parent];
    ASSERT_EQ(line.fragment_count, 1u);
    EXPECT_EQ(fragment_text(page.doc, fragments_of(out.tree, line)[0]), "after");
    EXPECT_EQ(fragments_of(out.tree, line)[0].x, 120);
}

TEST(InlineLayout, InlineElementIsOneUnitWithOneFragmentPerTextNode) {
    PageBuilder page;
    const NodeId div = page.block(kBodyNode);
    page.style(div).width = {LengthUnit::Px, 50};
    page.text(div, "x");
    const NodeId span = page.inline_element(div);
    page.style(span).background = Color{255, 0, 0};
    page.style(span).padding = {5, 5, 5, 5};
    page.text(span, " ab cd ");  // kept whole, white space included
    const NodeId b = page.inline_element(span, "b");
    page.text(b, "ef");
    page.text(b, "  ");  // blank text inside an inline element is skipped
    const NodeId img = page.image(b);
    page.attr(img, "src", "i.png");  // nested images contribute only their (empty) text
    page.text(span, "gh");
    page.text(div, "y");
    const PageLayout out = page.layout(800);

    EXPECT_EQ(box_of(out.tree, span), kNoBox);
    EXPECT_EQ(box_of(out.tree, img), kNoBox);
    const auto lines = boxes_of_kind(out.tree, BoxKind::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(line_texts(page, out.tree, out.tree.boxes[lines[0]]),
              (std::vector<std::string>{"x"}));
    const LayoutBox& middle = out.tree.boxes[lines[1]];
    EXPECT_EQ(line_texts(page, out.tree, middle),
              (std::vector<std::string>{" ab cd ", "ef", "gh"}));
    const float first = 4 * kChar + 3 * kSpace;
    EXPECT_FLOAT_EQ(fragments_of(out.tree, middle)[0].x, 0);
    EXPECT_FLOAT_EQ(fragments_of(out.tree, middle)[1].x, first);
    EXPECT_FLOAT_EQ(fragments_of(out.tree, middle)[2].x, first + 2 * kChar);
    const LayoutBox& last = out.tree.boxes[lines[2]];
    EXPECT_EQ(line_texts(page, out.tree, last), (std::vector<std::string>{"y"}));
}

TEST(InlineLayout, TextAfterANestedElementStartsAtItsRightEdge) {
    PageBuilder page;
    const NodeId span = page.inline_element(kBodyNode);
    page.text(span, "ab");
    const NodeId em = page.inline_element(span, "em");
    page.text(em, "cd");
    page.text(span, "ef");
    page.text(kBodyNode, "gh");
    const PageLayout out = page.layout(800);
    const LayoutBox& line = out.tree.boxes[boxes_of_kind(out.tree, BoxKind::Line).at(0)];
    ASSERT_EQ(line.fragment_count, 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(fragments_of(out.tree, line)[i].x, i * 2 * kChar) << i;
}

TEST(InlineLayout, CommentInARunCountsForLineHeight) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.style(p).font_size = 10;
    page.text(p, "small");
    page.comment(p);  // the comment keeps the inline default of 16px
    const PageLayout out = page.layout(800);
    const LayoutBox& line = out.tree.boxes[boxes_of_kind(out.tree, BoxKind::Line).at(0)];
    EXPECT_FLOAT_EQ(line.h, 22.4f);
    EXPECT_GT(line.fragment_count, 0u);
    EXPECT_FLOAT_EQ(line.baseline, 12.8f);
}

TEST(IntrinsicWidth, SumsVisibleTextAtEachElementsFontSize) {
    PageBuilder page;
    const NodeId span = page.inline_element(kBodyNode);
    page.style(span).padding = {0, 30, 0, 30};  // never counted
    page.text(span, " ab");
    const NodeId big = page.block(span, "div");  // display is ignored
    page.style(big).font_size = 20;
    page.text(big, "cd");
    const NodeId gone = page.inline_element(span);
    page.style(gone).display = Display::None;
    page.text(gone, "hidden");
    page.comment(span);
    page.finish();
    const StyleTable styles(page.styles);
    LayoutContext ctx = make_layout_context(page.doc, styles, page.hidden);
    EXPECT_FLOAT_EQ(intrinsic_width(ctx, big), 2 * 0.56f * 20);
    EXPECT_FLOAT_EQ(intrinsic_width(ctx, span), kSpace + 2 * kChar + 2 * 0.56f * 20);
}

}  // namespace
}  // namespace ovix
