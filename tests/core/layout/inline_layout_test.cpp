#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/layout/box_dump.h"
#include "core/layout/page_builder.h"
#include "layout/intrinsic_width.h"

namespace ovix {
namespace {

using box_dump::dump_layout;
using box_dump::expect_layouts;
using box_dump::trimmed;
using test_pages::box_of;
using test_pages::PageBuilder;

constexpr float kChar = 0.56f * 16;   // one letter at 16px
constexpr float kSpace = 0.32f * 16;  // one space at 16px

// The parser drops white space at the end of a text node; layout is given some here.
TEST(InlineLayout, FragmentsAreSegmentsOnTheBaseline) {
    PageBuilder page;
    const NodeId p = page.block(kBodyNode, "p");
    page.style(p).margin = {10, 0, 0, 5};
    page.text(p, "  hello,  world \n");
    const PageLayout out = page.layout(800);
    // leading and trailing white space of the run make no items
    EXPECT_EQ(dump_layout(page.doc, page.styles, out), trimmed(R"(
page 800x32.4
root html @0,0 800x32.4
  block body @0,0 800x32.4
    block p @5,10 795x22.4
      line @5,10 795x22.4
        "hello" @5,22.8 w44.8
        "," @49.8,22.8 w8.96
        "  " @58.76,22.8 w10.24
        "world" @69,22.8 w44.8
)"));
}

TEST(InlineLayout, GreedyFillCountsWhiteSpaceTwice) {
    // "aaaaa bbbbb" is 94.72 wide, but the fill test sees 99.84.
    expect_layouts({
        {R"(<div style="width:100px">aaaaa bbbbb</div>)", R"(
page 800x22.4
root html @0,0 800x22.4
  block body @0,0 800x22.4
    block div @0,0 100x22.4
      line @0,0 100x22.4
        "aaaaa" @0,12.8 w44.8
        " " @44.8,12.8 w5.12
        "bbbbb" @49.92,12.8 w44.8
)"},
        {R"(<div style="width:95px">aaaaa bbbbb</div>)", R"(
page 800x44.8
root html @0,0 800x44.8
  block body @0,0 800x44.8
    block div @0,0 95x44.8
      line @0,0 95x22.4
        "aaaaa" @0,12.8 w44.8
        " " @44.8,12.8 w5.12
      line @0,22.4 95x22.4
        "bbbbb" @0,35.2 w44.8
)"},
        // the space fits exactly, counted once
        {R"(<div style="width:49.92px">aaaaa bbbbb</div>)", R"(
page 800x44.8
root html @0,0 800x44.8
  block body @0,0 800x44.8
    block div @0,0 49.92x44.8
      line @0,0 49.92x22.4
        "aaaaa" @0,12.8 w44.8
        " " @44.8,12.8 w5.12
      line @0,22.4 49.92x22.4
        "bbbbb" @0,35.2 w44.8
)"},
        // the space does not fit and starts no line
        {R"(<div style="width:49.9px">aaaaa bbbbb</div>)", R"(
page 800x44.8
root html @0,0 800x44.8
  block body @0,0 800x44.8
    block div @0,0 49.9x44.8
      line @0,0 49.9x22.4
        "aaaaa" @0,12.8 w44.8
      line @0,22.4 49.9x22.4
        "bbbbb" @0,35.2 w44.8
)"},
        // a word wider than the line sits alone
        {R"(<div style="width:10px">aaaaa bbbbb</div>)", R"(
page 800x44.8
root html @0,0 800x44.8
  block body @0,0 800x44.8
    block div @0,0 10x44.8
      line @0,0 10x22.4
        "aaaaa" @0,12.8 w44.8
      line @0,22.4 10x22.4
        "bbbbb" @0,35.2 w44.8
)"},
        // wide text without white space never breaks
        {R"(<div style="width:30px">中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，</div>)",
         R"(
page 800x22.4
root html @0,0 800x22.4
  block body @0,0 800x22.4
    block div @0,0 30x22.4
      line @0,0 30x22.4
        "中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，中，" @0,12.8 w640
)"},
    });
}

TEST(InlineLayout, AlignmentOffsetsTheLineContentButNotTheLine) {
    expect_layouts({
        {R"(<div style="width:300px;margin-left:7px;text-align:left"><img style="width:100px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @7,0 100x90
)"},
        {R"(<div style="width:300px;margin-left:7px;text-align:center"><img style="width:100px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @107,0 100x90
)"},
        {R"(<div style="width:300px;margin-left:7px;text-align:right"><img style="width:100px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @207,0 100x90
)"},
        {R"(<div style="width:300px;margin-left:7px;text-align:justify"><img style="width:100px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @7,0 100x90
)"},
        // content wider than the line starts at its left edge
        {R"(<div style="width:300px;margin-left:7px;text-align:center"><img style="width:400px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @7,0 400x90
)"},
        {R"(<div style="width:300px;margin-left:7px;text-align:right"><img style="width:400px"></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @7,0 300x90
      line @7,0 300x90
        inline-block img @7,0 400x90
)"},
    });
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
    // the line is as high as the images; the baseline depends only on the font size
    EXPECT_EQ(dump_layout(page.doc, page.styles, out), trimmed(R"(
page 800x94
root html @0,0 800x94
  block body @0,0 800x94
    block p @0,4 800x90
      line @0,4 800x90
        "ab" @0,16.8 w17.92
        " " @17.92,16.8 w5.12
        inline-block img @23.04,4 120x90
        inline-block img @143.04,4 300x90
)"));
    EXPECT_EQ(box_source(page.doc, out.tree.boxes[box_of(out.tree, plain)]),
              std::optional<std::string_view>("a.png"));
    EXPECT_FALSE(box_source(page.doc, out.tree.boxes[box_of(out.tree, sized)]).has_value());
}

TEST(InlineLayout, LineHeightAndContent) {
    expect_layouts({
        // the largest font sets the line height and the baseline; an image its own height
        {R"(<div>small<span style="font-size:30px">BIG</span><img style="height:20px"></div>)", R"(
page 800x42
root html @0,0 800x42
  block body @0,0 800x42
    block div @0,0 800x42
      line @0,0 800x42
        "small" @0,24 w44.8
        "BIG" @44.8,24 w50.4
        inline-block img @95.2,0 120x20
)"},
        // an inline block with text is an empty atomic box
        {R"(<div><div style="display:inline-block;height:40px">not laid out</div>after</div>)", R"(
page 800x40
root html @0,0 800x40
  block body @0,0 800x40
    block div @0,0 800x40
      line @0,0 800x40
        "after" @120,12.8 w44.8
        inline-block div @0,0 120x40
)"},
        // text after a nested element starts at its right edge
        {R"(<span>ab<em>cd</em>ef</span>gh)", R"(
page 800x22.4
root html @0,0 800x22.4
  block body @0,0 800x22.4
    line @0,0 800x22.4
      "ab" @0,12.8 w17.92
      "cd" @17.92,12.8 w17.92
      "ef" @35.84,12.8 w17.92
      "gh" @53.76,12.8 w17.92
)"},
        // a comment in a run counts for the line height at the inline default of 16px
        {R"(<div style="font-size:10px">small<!----></div>)", R"(
page 800x22.4
root html @0,0 800x22.4
  block body @0,0 800x22.4
    block div @0,0 800x22.4
      line @0,0 800x22.4
        "small" @0,12.8 w28
)"},
    });
}

// The parser drops blank text and white space at the end of a text node; layout is
// given both here.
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
    // no boxes for the span or the nested image
    EXPECT_EQ(dump_layout(page.doc, page.styles, out), trimmed(R"(
page 800x67.2
root html @0,0 800x67.2
  block body @0,0 800x67.2
    block div @0,0 50x67.2
      line @0,0 50x22.4
        "x" @0,12.8 w8.96
      line @0,22.4 50x22.4
        " ab cd " @0,35.2 w51.2
        "ef" @51.2,35.2 w17.92
        "gh" @69.12,35.2 w17.92
      line @0,44.8 50x22.4
        "y" @0,57.6 w8.96
)"));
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
