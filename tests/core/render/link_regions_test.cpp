/*
 * Checks the clickable rectangles collected from a laid-out page. Each test builds its page by
 * hand and calls links, which runs layout and passes the tree to collect_link_regions. The
 * expected rectangles show which anchors count and how text fragments and boxes combine into one
 * region per link.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout/page_builder.h"
#include "render/link_regions.h"

namespace ovix {
namespace {

using test_pages::PageBuilder;

LinkRegions links(PageBuilder& page, float width = 800) {
    const PageLayout out = page.layout(width);
    return collect_link_regions(out.tree, page.doc, page.styles);
}

TEST(LinkRegions, FragmentsBelongToTheirNearestAnchorOnly) {
    PageBuilder page;
    const NodeId a = page.inline_element(kBodyNode, "a");
    page.attr(a, "href", "/a");
    page.text(page.inline_element(a, "b"), "x");  // inside the link through a b
    page.text(kBodyNode, "y");
    const NodeId abbr = page.inline_element(kBodyNode, "abbr");
    // An href on another element makes no link, even though this tag name also begins with an a.
    page.attr(abbr, "href", "/not-a-link");
    page.text(abbr, "z");
    const LinkRegions regions = links(page);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].href, "/a");
    EXPECT_FLOAT_EQ(regions[0].x, 0);
    EXPECT_FLOAT_EQ(regions[0].w, 0.56f * 16);  // "x" alone
}

TEST(LinkRegions, LinkAcrossLinesIsOneRectangle) {
    PageBuilder page;
    const NodeId div = page.block(kBodyNode);
    page.style(div).width = {LengthUnit::Px, 60};
    page.style(div).margin = {0, 0, 0, 4};
    const NodeId a = page.inline_element(div, "a");
    page.attr(a, "href", "/next?a=1");
    // When an attribute is given twice the first value holds, so this one must not reach the
    // region.
    page.attr(a, "href", "/ignored");
    page.text(a, "aaaaa");  // 44.8 wide, alone on the first line
    page.text(div, " ");
    const NodeId a2 = page.inline_element(div, "a");
    page.attr(a2, "href", "/second");
    // The second word needs 17.92 more after the 5.12 space, and 44.8 + 5.12 + 17.92 = 67.84
    // exceeds 60, so it wraps to the next line.
    page.text(a2, "bb");
    const LinkRegions regions = links(page);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].href, "/next?a=1");
    EXPECT_FLOAT_EQ(regions[0].x, 4);
    EXPECT_FLOAT_EQ(regions[0].y, 12.8f - 0.8f * 16);
    EXPECT_FLOAT_EQ(regions[0].w, 5 * 0.56f * 16);
    // A text region is as tall as the font size, 16, while the lines advance by 22.4.
    EXPECT_FLOAT_EQ(regions[0].h, 16);
    EXPECT_EQ(regions[1].href, "/second");
    EXPECT_FLOAT_EQ(regions[1].y, 22.4f);
}

TEST(LinkRegions, BlockLinkMergesWithOverflowingFragments) {
    PageBuilder page;
    const NodeId a = page.block(kBodyNode, "a");
    page.style(a).width = {LengthUnit::Px, 30};
    page.style(a).margin = {0, 0, 0, 5};
    page.attr(a, "href", "x");
    page.text(a, "aaaaaaa bb");  // the long word overflows the 30px box
    const NodeId empty = page.block(a);
    // Were this box merged in, the left edge would move to 5 - 50 = -45.
    page.style(empty).margin = {0, 0, 0, -50};  // childless: adds nothing
    const LinkRegions regions = links(page);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].x, 5);
    EXPECT_EQ(regions[0].y, 0);
    // The region is the union of box and text: 7 letters give 62.72, wider than the box's 30,
    // while the two lines give the height of 44.8.
    EXPECT_FLOAT_EQ(regions[0].w, 7 * 0.56f * 16);
    EXPECT_FLOAT_EQ(regions[0].h, 2 * 22.4f);
}

TEST(LinkRegions, InlineBlockLinkUsesItsBox) {
    PageBuilder page;
    page.text(kBodyNode, "ab");
    const NodeId a = page.element(kBodyNode, "a", PageBuilder::with_display(Display::InlineBlock));
    page.attr(a, "href", "/pic");
    page.text(a, "ignored");
    const LinkRegions regions = links(page);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_FLOAT_EQ(regions[0].x, 2 * 0.56f * 16);
    EXPECT_EQ(regions[0].y, 0);
    // An inline-block measures 120 by 90 here whatever its text, so the link takes that size
    // instead of the word's.
    EXPECT_EQ(regions[0].w, 120);
    EXPECT_EQ(regions[0].h, 90);
}

TEST(LinkRegions, AnchorsWithoutHrefOrAreaGiveNothing) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    const NodeId no_href = page.inline_element(p, "a");
    page.text(no_href, "name only");
    const NodeId empty = page.inline_element(p, "a");
    page.attr(empty, "href", "/empty");  // no text: no candidate at all
    const NodeId flat = page.block(kBodyNode, "a");
    page.attr(flat, "href", "/flat");
    page.block(flat);  // zero height: an empty rectangle
    const NodeId blank = page.block(kBodyNode, "a");
    page.attr(blank, "href", "");  // an empty href still counts
    page.text(blank, "go");
    const LinkRegions regions = links(page);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].href, "");
    // The unlinked paragraph fills the first line and the flat block adds no height, which leaves
    // this link on the second line at 22.4.
    EXPECT_FLOAT_EQ(regions[0].y, 22.4f);
}

}  // namespace
}  // namespace ovix
