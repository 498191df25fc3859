// Declarations to resulting style fields.
#include <gtest/gtest.h>

#include "css/css_parser.h"
#include "style/apply_declaration.h"
#include "style_test_support.h"

namespace ovix {
namespace {

using testing_support::describe_changes;

// One row of the tables below. The block may hold several declarations, which lets a row show
// whether a later one replaces, resets or leaves alone what an earlier one set.
struct DeclarationCase {
    const char* block;  // applied in order to default_style()
    // Base for em and percentage font sizes only; other properties resolve against the element's
    // own size, as the margin-top row with a parent size of 40 shows.
    float parent_font_size;
    // An empty string means that the style ends up equal to the default, either because the value
    // was ignored or because it reset the field.
    const char* expected;  // fields that differ from default_style()
};

// Every declaration works on the same style object, so relative values such as bolder, or a line
// height in pixels, see the result of those before them.
std::string apply_block(const char* block, float parent_font_size) {
    ComputedStyle style = default_style();
    for (const Declaration& d : parse_declarations(block))
        apply_declaration(style, d.property, d.value, parent_font_size);
    return describe_changes(default_style(), style);
}

TEST(ApplyDeclaration, FontSizeAndWeight) {
    // Sizes below 1 are raised to 1, and so is the NaN from 0em times an infinite parent. Points
    // convert with 1.3333, hence 12pt gives 15.9996. Lighter and bolder move the current weight by
    // 200 within 100 to 900, so 150 drops to 100 and 1000 comes down to 900. Numeric weights are
    // whole numbers from 0 to 65535 with an optional plus sign; anything else leaves the weight
    // alone. Double quotes are stripped from the two ends of a family list only, so an inner one
    // stays.
    const DeclarationCase cases[] = {
        {"font-size: 2em", 16, "font_size=32"},
        {"font-size: 2em", 20, "font_size=40"},
        {"font-size: 150%", 20, "font_size=30"},
        {"font-size: 0", 16, "font_size=1"},
        {"font-size: -5px", 16, "font_size=1"},
        {"font-size: 12pt", 16, "font_size=15.9996"},
        {"font-size: large", 16, ""},
        {"font-size: 1.5rem", 16, ""},
        {"font-size: 20px !important", 16, ""},
        {"font-size: 1e39px", 16, "font_size=inf"},
        {"font-size: 0em", std::numeric_limits<float>::infinity(), "font_size=1"},
        {"font-weight: lighter", 16, "font_weight=200"},
        {"font-weight: 150; font-weight: lighter", 16, "font_weight=100"},
        {"font-weight: 500; font-weight: lighter", 16, "font_weight=300"},
        {"font-weight: 800; font-weight: bolder", 16, "font_weight=900"},
        {"font-weight: 1000; font-weight: bolder", 16, "font_weight=900"},
        {"font-weight: bolder; font-weight: bolder", 16, "font_weight=800"},
        {"font-weight: BOLD", 16, "font_weight=700"},
        {"font-weight: bold; font-weight: normal", 16, ""},
        {"font-weight: 550", 16, "font_weight=550"},
        {"font-weight: +700", 16, "font_weight=700"},
        {"font-weight: 0", 16, "font_weight=0"},
        {"font-weight: 65535", 16, "font_weight=65535"},
        {"font-weight: 65536", 16, ""},
        {"font-weight: 99999999999999999999", 16, ""},
        {"font-weight: -100", 16, ""},
        {"font-weight: 1e3", 16, ""},
        {"font-weight: 700.0", 16, ""},
        {"font-weight: +", 16, ""},
        {"font-family: \"Helvetica Neue\", sans-serif", 16,
         "font_family=Helvetica Neue\", sans-serif"},
        {"font-family: \"\"mono\"\"", 16, "font_family=mono"},
        {"font-family: 'Serif'", 16, "font_family='Serif'"},
    };
    for (const DeclarationCase& c : cases)
        EXPECT_EQ(apply_block(c.block, c.parent_font_size), c.expected) << c.block;
}

TEST(ApplyDeclaration, BoxSides) {
    // The four margin_auto digits stand for top, right, bottom and left. A margin part that cannot
    // be read becomes auto with width 0, which is why !important, taken as the third part, marks
    // the bottom side. The shorthands turn 1em into 0, while the single-side properties resolve it
    // against the element's own size: margin-top 2em is 2 * 16 = 32 despite the parent's 40. Five
    // values reset all sides to 0.
    const DeclarationCase cases[] = {
        {"margin: 10px auto", 16, "margin=10,0,10,0 margin_auto=0101"},
        {"margin: 5px; margin: 1em", 16, ""},
        {"margin: 5px; margin: 1px 2px 3px 4px 5px", 16, ""},
        {"margin: 1px 2px 3px", 16, "margin=1,2,3,2"},
        {"margin: auto 1px x", 16, "margin=0,1,0,1 margin_auto=1010"},
        {"margin: 1px 2px !important", 16, "margin=1,2,0,2 margin_auto=0010"},
        {"margin-top: 2em", 40, "margin=32,0,0,0"},
        {"margin-left: 50%", 16, "margin=0,0,0,8"},
        {"margin-left: auto", 16, "margin_auto=0001"},
        {"margin-left: 5px; margin-left: nonsense", 16, "margin_auto=0001"},
        {"margin: auto; margin-right: 3px", 16, "margin=0,3,0,0 margin_auto=1011"},
        {"padding: 4px 8px", 16, "padding=4,8,4,8"},
        {"padding: 1em", 16, ""},
        {"padding-left: 1em", 16, "padding=0,0,0,16"},
        {"padding: 5px; padding-top: nonsense", 16, "padding=0,5,5,5"},
        {"border: 2px", 16, "border_width=2,2,2,2"},
        {"border-color: red; border: 3px; border: 1px solid red", 16, "border_color=255,0,0"},
        {"border-left: 3px", 16, "border_width=0,0,0,3"},
        {"border-top: 50%", 16, "border_width=8,0,0,0"},
        {"border-width: 1px 2px", 16, "border_width=1,2,1,2"},
        {"border-color: #ABC", 16, "border_color=170,187,204"},
        {"border-color: red; border-color: transparent", 16, "border_color=255,0,0"},
        {"border-radius: 4px", 16, "border_radius=4"},
        {"border-radius: 50%", 16, ""},
    };
    for (const DeclarationCase& c : cases)
        EXPECT_EQ(apply_block(c.block, c.parent_font_size), c.expected) << c.block;
}

TEST(ApplyDeclaration, ColoursDisplayAndText) {
    // An unreadable colour keeps the earlier one; transparent clears a background but is ignored
    // for text. An unknown display value also keeps the earlier one, whereas text-align is
    // case-sensitive and falls back to its default on CENTER. A line height in pixels is stored as
    // a multiple of the font size at that moment, 24 / 32 = 0.75, so a preceding font-size
    // matters. With both infinite the quotient is NaN, and no line_height change is expected.
    const DeclarationCase cases[] = {
        {"color: #ABC", 16, "color=170,187,204"},
        {"color: #abcd", 16, ""},
        {"color: rgba(1,2,3,1)", 16, ""},
        {"color: rgb( 1 , 2 , 3 )", 16, "color=1,2,3"},
        {"color: rgb(256,0,0)", 16, ""},
        {"color: Red", 16, "color=255,0,0"},
        {"color: transparent", 16, ""},
        {"color: red !important", 16, ""},
        {"background: white", 16, "background=255,255,255"},
        {"background-color: #fff", 16, "background=255,255,255"},
        {"background: red; background: Transparent", 16, ""},
        {"background: red; background-color: transparent", 16, ""},
        {"background: url(x.png) red", 16, ""},
        {"display: INLINE-BLOCK", 16, "display=InlineBlock"},
        {"display: block; display: grid", 16, "display=Block"},
        {"display: none", 16, "display=None"},
        {"display: flex", 16, "display=Flex"},
        {"text-align: center", 16, "text_align=Center"},
        {"text-align: right; text-align: CENTER", 16, ""},
        {"text-decoration: underline", 16, "underline=1"},
        {"text-decoration: line-through", 16, "underline=1"},
        {"text-decoration: underline; text-decoration: NONE", 16, ""},
        {"line-height: 24px", 16, "line_height=1.5"},
        {"font-size: 32px; line-height: 24px", 16, "font_size=32 line_height=0.75"},
        {"line-height: 150%", 16, ""},
        {"line-height: normal", 16, ""},
        {"line-height: 2", 16, "line_height=2"},
        {"line-height: 24", 16, "line_height=24"},
        {"line-height: 1e39px", 16, "line_height=inf"},
        {"font-size: 1e39px; line-height: 1e39px", 16, "font_size=inf"},
        {"colour: red; position: absolute; float: left", 16, ""},
    };
    for (const DeclarationCase& c : cases)
        EXPECT_EQ(apply_block(c.block, c.parent_font_size), c.expected) << c.block;
}

TEST(ApplyDeclaration, SizesAndFlex) {
    // Width and height keep their unit, so 50% and 2em are stored unresolved, and a value they
    // cannot take resets them, as the !important row shows. The min and max limits hold plain
    // pixels and ignore percentages, em and auto. Gap reads row before column and drops a third
    // value: 1em 50% 99px gives row 16 and column 8.
    const DeclarationCase cases[] = {
        {"width: 10px", 16, "width=10px"},
        {"width: 5px; width: 10px !important", 16, ""},
        {"width: 50%", 16, "width=50%"},
        {"height: 2em", 16, "height=2em"},
        {"height: 1.5rem", 16, ""},
        {"width: 10vw", 16, ""},
        {"width: 10", 16, "width=10px"},
        {"width: 12pt", 16, "width=15.9996px"},
        {"width: xpt", 16, "width=0px"},
        {"min-width: 10px", 16, "min_width=10"},
        {"min-width: 50%", 16, ""},
        {"max-width: 100px", 16, "max_width=100"},
        {"max-height: auto", 16, ""},
        {"min-height: 2em", 16, ""},
        {"gap: 10px 20px", 16, "column_gap=20 row_gap=10"},
        {"gap: 8px", 16, "column_gap=8 row_gap=8"},
        {"gap: 1em 50% 99px", 16, "column_gap=8 row_gap=16"},
        {"column-gap: 2em", 16, "column_gap=32"},
        {"row-gap: 50%", 16, "row_gap=8"},
        {"flex: 1 1 0%", 16, "flex_grow=1"},
        {"flex-grow: 2; flex: auto", 16, ""},
        {"flex-grow: 2.5", 16, "flex_grow=2.5"},
        {"flex-grow: 2; flex-grow: x", 16, "flex_grow=2"},
        {"flex-direction: column", 16, "flex_row=0"},
        {"flex-direction: COLUMN-reverse", 16, "flex_row=0"},
        {"flex-direction: row-reverse", 16, ""},
        {"justify-content: center", 16, "justify_content=Center"},
        {"align-items: flex-end", 16, ""},
        {"align-items: right", 16, "align_items=End"},
        {"justify-content: justify", 16, ""},
    };
    for (const DeclarationCase& c : cases)
        EXPECT_EQ(apply_block(c.block, c.parent_font_size), c.expected) << c.block;
}

// Uses a parent size that differs from the element's own, so a mix-up of the two would change the
// results.
TEST(ApplyDeclaration, FieldsResolvedFromTheCurrentWeightAndSize) {
    ComputedStyle style = default_style();
    style.font_weight = 700;
    apply_declaration(style, "font-weight", "lighter", 16);
    // The step starts from the weight held by the style, 700 - 200, and not from the default
    // weight.
    EXPECT_EQ(style.font_weight, 500);
    style.font_size = 40;
    apply_declaration(style, "line-height", "20px", 16);
    // 20px divided by the element's own 40, not by the 16 passed as parent size.
    EXPECT_EQ(style.line_height, 0.5f);
    apply_declaration(style, "font-size", "50%", 30);
    // Here the parent size is the base: 50% of 30 is 15, although the element stood at 40.
    EXPECT_EQ(style.font_size, 15);
}

}  // namespace
}  // namespace ovix
