// Every flex container below is 600px wide with its content box at (10, 20).
#include <gtest/gtest.h>

#include "core/layout/box_dump.h"

namespace ovix {
namespace {

using box_dump::expect_layouts;

// Slots are laid from x = 10 over a content width of 600. In the first row two bases of 100 and
// two gaps of 10 leave 380 for the grower, which starts at 10 + 100 + 10 + 100 + 10 = 230. Free
// space is split evenly between growers, so 1 and 3 both get 300. Without growers it becomes the
// offset: (600 - 200) / 2 = 200 puts the centred items at 210, and right puts them at 410. Bases
// of 400 and 300 overflow: nothing shrinks, the offset is 0 and the grower gets 0. A width of 50%
// gives a slot of 300, then half of that slot, 150.
TEST(FlexRow, SlotsFromBasesGapsAndGrowth) {
    expect_layouts({
        // fixed and growing
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;column-gap:10px"><div style="width:100px"></div><div style="width:100px"></div><div style="flex-grow:1"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 100x0
      block div @120,20 100x0
      block div @230,20 380x0
)"},
        // equal shares whatever the grow
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px"><div style="flex-grow:1"></div><div style="flex-grow:3"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 300x0
      block div @310,20 300x0
)"},
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;justify-content:center"><div style="width:100px"></div><div style="width:100px"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @210,20 100x0
      block div @310,20 100x0
)"},
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;justify-content:right"><div style="width:100px"></div><div style="width:100px"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @410,20 100x0
      block div @510,20 100x0
)"},
        // justify acts as start
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;justify-content:justify"><div style="width:100px"></div><div style="width:100px"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 100x0
      block div @110,20 100x0
)"},
        // center with growth fills
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;justify-content:center"><div style="width:100px"></div><div style="flex-grow:1"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 100x0
      block div @110,20 500x0
)"},
        // overflow leaves growers nothing
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;justify-content:center"><div style="width:400px"></div><div style="width:300px"></div><div style="flex-grow:1"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 400x0
      block div @410,20 300x0
      block div @710,20 0x0
)"},
        // percent applies twice
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px"><div style="width:50%"></div></div>)",
         R"(
page 800x20
root html @0,0 800x20
  block body @0,0 800x20
    block div @0,0 610x20
      block div @10,20 150x0
)"},
    });
}

// The auto basis is 44.8 + 7 + 3 = 54.8, so the next item starts at 64.8; the margins of 100 leave
// no content width, only the padding of 10. Row height counts margins: 5 + 50 + 5 = 60, plus the
// padding of 20, is 80. Centring shifts by half the free height, (80 - 26.4) / 2 = 26.8, so the
// item sits at 20 + 26.8 + 4 = 50.8 and its lines and text must move along. In the nested row the
// inner container moves by 20 and its first child by 10 more, to 50. An empty comment item still
// takes a gap: 120, then 130.
TEST(FlexRow, ItemSizesAndCrossAxis) {
    expect_layouts({
        // an auto basis is the text width plus padding, without the margins, which here eat the
        // whole content width
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px"><div style="padding:0 7px 0 3px;margin:0 50px">hello</div><div style="width:10px"></div></div>)",
         R"(
page 800x42.4
root html @0,0 800x42.4
  block body @0,0 800x42.4
    block div @0,0 610x42.4
      block div @60,20 10x22.4
        line @63,20 0x22.4
          "hello" @63,32.8 w44.8
      block div @64.8,20 10x0
)"},
        // the row is as high as its tallest item; items keep their heights
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px"><div style="width:100px;min-height:20px"></div><div style="width:100px;min-height:50px;margin:5px 0"></div></div>)",
         R"(
page 800x80
root html @0,0 800x80
  block body @0,0 800x80
    block div @0,0 610x80
      block div @10,20 100x20
      block div @110,25 100x50
)"},
        // align-items center moves each item with its content (margin box 26.4 in a row of 80)
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;align-items:center"><div style="width:100px;margin-top:4px"><div>text</div></div><div style="width:100px;min-height:80px"></div></div>)",
         R"(
page 800x100
root html @0,0 800x100
  block body @0,0 800x100
    block div @0,0 610x100
      block div @10,50.8 100x22.4
        block div @10,50.8 100x22.4
          line @10,50.8 100x22.4
            "text" @10,63.6 w35.84
      block div @110,20 100x80
)"},
        // a centred row inside a centred row moves once at each level
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;align-items:center"><div style="width:200px;display:flex;align-items:center"><div style="width:50px;min-height:10px"></div><div style="width:50px;min-height:30px"></div></div><div style="width:100px;min-height:70px"></div></div>)",
         R"(
page 800x90
root html @0,0 800x90
  block body @0,0 800x90
    block div @0,0 610x90
      block div @10,40 200x30
        block div @10,50 50x10
        block div @60,40 50x30
      block div @210,20 100x70
)"},
        // comment and text children are items; the text item copies the container's style: a 600px
        // flex box without lines
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;column-gap:10px;background:#010203"><div style="width:100px"></div><!----><div style="width:100px"></div>loose</div>)",
         R"(
page 800x40
root html @0,0 800x40
  block body @0,0 800x40
    block div @0,0 610x40
      block div @10,20 100x0
      block #comment @120,20 0x0
      block div @130,20 100x0
      block #text @240,20 610x20
)"},
    });
}

// Three items of 20 and two gaps of 8 make 76, and the top padding of 20 brings the page to 96.
// Items start at 20, 48 and 76, each 20 + 8 below the last, and take the full content width of
// 600. The grow factors do not change the heights here, unlike the widths in a row.
TEST(FlexColumn, StacksItemsWithRowGap) {
    expect_layouts({
        // justify-content has no effect on a column
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;flex-direction:column;row-gap:8px;justify-content:center"><div style="flex-grow:1;min-height:20px"></div><div style="flex-grow:1;min-height:20px"></div><div style="flex-grow:1;min-height:20px"></div></div>)",
         R"(
page 800x96
root html @0,0 800x96
  block body @0,0 800x96
    block div @0,0 610x96
      block div @10,20 600x20
      block div @10,48 600x20
      block div @10,76 600x20
)"},
    });
}

// A child with display none makes no box and takes no gap, so the container has no items at all.
// What remains is 600 + 10 + 2 = 612 wide and 20 + 2 = 22 high, the 2 being a border of 1 on each
// side. The column must not count gaps as items minus one here: with no items that would give -1
// gap and a height of 14. Both directions have to produce the same dump.
TEST(FlexLayout, EmptyContainerKeepsPaddingAndBorders) {
    expect_layouts({
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;border:1px;row-gap:8px"><div style="width:10px;display:none"></div></div>)",
         R"(
page 800x22
root html @0,0 800x22
  block body @0,0 800x22
    block div @0,0 612x22
)"},
        {R"(<div style="display:flex;width:600px;padding:20px 0 0 10px;flex-direction:column;border:1px;row-gap:8px"><div style="width:10px;display:none"></div></div>)",
         R"(
page 800x22
root html @0,0 800x22
  block body @0,0 800x22
    block div @0,0 612x22
)"},
    });
}

}  // namespace
}  // namespace ovix
