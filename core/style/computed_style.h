// The resolved style of one node, indexed by node id.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace ovix {

// Alpha below 255 comes only from reading mode's colour forms; exact mode's are opaque.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class LengthUnit : std::uint8_t { Auto, Px, Em, Percent };

struct Length {
    LengthUnit unit = LengthUnit::Auto;
    float value = 0;
    friend bool operator==(const Length&, const Length&) = default;
};

enum class Display : std::uint8_t { Block, Inline, InlineBlock, Flex, None };

enum class TextAlign : std::uint8_t { Left, Center, Right, Justify };

// Where flex items sit on an axis.
enum class FlexAlign : std::uint8_t { Start, Center, End };

// How white space and new-lines in text are set (read in reading mode only).
enum class WhiteSpace : std::uint8_t { Normal, Pre, PreWrap, PreLine, NoWrap };

// Sides are stored top, right, bottom, left.
enum Side : std::uint8_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
using Sides = std::array<float, 4>;

using SideFlags = std::array<bool, 4>;

// How a border side is drawn (read in reading mode only); the other CSS styles draw as Solid.
enum class BorderStyle : std::uint8_t { None, Solid, Dashed, Dotted };
using SideBorderStyles = std::array<BorderStyle, 4>;
// A side's border colour; absent stands for currentColor, the element's own text colour.
using SideColors = std::array<std::optional<Color>, 4>;

// A list item's marker (read in reading mode only). Initial is CSS's initial value, drawn as
// a disc; a ul tells it from a disc set inside a list to pick its own bullet.
enum class ListStyle : std::uint8_t {
    Initial,
    None,
    Disc,
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
};

// What part of a table an element is (reading mode only); its display stays Block, so flows
// that know nothing of tables still see a block. Column and ColumnGroup make no boxes.
enum class TableRole : std::uint8_t {
    None,
    Table,
    RowGroup,
    HeaderGroup,
    FooterGroup,
    Row,
    Cell,
    Caption,
    Column,
    ColumnGroup,
};

// Where a table cell's content sits in its row (reading mode only; baseline acts as top).
enum class VerticalAlign : std::uint8_t { Baseline, Top, Middle, Bottom };

// Whether the cascade copies a field from the parent element before the rules apply.
enum class Inheritance : std::uint8_t { Inherited, NotInherited };

// Every field of a computed style, once: FIELD(type, name, default, inheritance). The struct,
// StyleField, the style table's keys and the cascade's inheritance are all made from this
// list, so a new field is one row here. font_size is not inherited (core/README.md,
// deliberate differences).
#define OVIX_STYLE_FIELDS(FIELD)                                                          \
    FIELD(Display, display, Display::Inline, NotInherited)                                \
    FIELD(Color, color, (Color{24, 26, 32}), Inherited)                                   \
    FIELD(std::optional<Color>, background, std::nullopt, NotInherited)                   \
    FIELD(std::string, font_family, "system-ui", Inherited)                               \
    FIELD(float, font_size, 16, NotInherited)                                             \
    FIELD(std::uint16_t, font_weight, 400, Inherited)                                     \
    FIELD(bool, underline, false, NotInherited)                                           \
    FIELD(float, line_height, 1.4f, Inherited)                                            \
    FIELD(TextAlign, text_align, TextAlign::Left, Inherited)                              \
    FIELD(Length, width, Length{}, NotInherited)                                          \
    FIELD(Length, height, Length{}, NotInherited)                                         \
    FIELD(float, min_width, 0, NotInherited)                                              \
    FIELD(float, max_width, std::numeric_limits<float>::max(), NotInherited)              \
    FIELD(float, min_height, 0, NotInherited)                                             \
    FIELD(float, max_height, std::numeric_limits<float>::max(), NotInherited)             \
    FIELD(Sides, margin, (Sides{0, 0, 0, 0}), NotInherited)                               \
    FIELD(SideFlags, margin_auto, (SideFlags{false, false, false, false}), NotInherited)  \
    FIELD(Sides, padding, (Sides{0, 0, 0, 0}), NotInherited)                              \
    FIELD(Sides, border_width, (Sides{0, 0, 0, 0}), NotInherited)                         \
    FIELD(Color, border_color, (Color{0, 0, 0}), NotInherited)                            \
    FIELD(float, border_radius, 0, NotInherited)                                          \
    FIELD(bool, flex_row, true, NotInherited)                                             \
    FIELD(float, flex_grow, 0, NotInherited)                                              \
    FIELD(float, column_gap, 0, NotInherited)                                             \
    FIELD(float, row_gap, 0, NotInherited)                                                \
    FIELD(FlexAlign, justify_content, FlexAlign::Start, NotInherited)                     \
    FIELD(FlexAlign, align_items, FlexAlign::Start, NotInherited)                         \
    /* Read by reading mode only. line_height_px: a line-height given as a length, in */  \
    /* px (em and % of the element's own size), inherited as that length; 0 when */       \
    /* line_height is the factor. */                                                      \
    FIELD(WhiteSpace, white_space, WhiteSpace::Normal, Inherited)                         \
    FIELD(float, line_height_px, 0, Inherited)                                            \
    /* Reading mode's borders, side by side; exact mode leaves every style None and */    \
    /* paints border_width in border_color. */                                            \
    FIELD(SideBorderStyles, border_style, (SideBorderStyles{}), NotInherited)             \
    FIELD(SideColors, border_side_color, (SideColors{}), NotInherited)                    \
    FIELD(ListStyle, list_style, ListStyle::Initial, Inherited)                           \
    /* Reading mode's sizing: box-sizing border-box, and a max-width in percent of the */ \
    /* containing block (negative: none). */                                              \
    FIELD(bool, border_box, false, NotInherited)                                          \
    FIELD(float, max_width_percent, -1, NotInherited)                                     \
    /* Reading mode: a forced page break before or after the box, for printing. */        \
    FIELD(bool, page_break_before, false, NotInherited)                                   \
    FIELD(bool, page_break_after, false, NotInherited)                                    \
    /* Reading mode's tables. vertical_align inherits, so cells take their row's as */    \
    /* the user agent's "inherit" makes them; the cell hints are a table's */             \
    /* cellpadding (negative: none) and border attributes, carried to its cells. */       \
    FIELD(TableRole, table_role, TableRole::None, NotInherited)                           \
    FIELD(VerticalAlign, vertical_align, VerticalAlign::Baseline, Inherited)              \
    FIELD(bool, border_collapse, false, Inherited)                                        \
    FIELD(float, border_spacing_x, 0, Inherited)                                          \
    FIELD(float, border_spacing_y, 0, Inherited)                                          \
    FIELD(float, cell_padding_hint, -1, Inherited)                                        \
    FIELD(bool, cell_border_hint, false, Inherited)

struct ComputedStyle {
#define OVIX_DECLARE_STYLE_FIELD(type, name, initial, inheritance) type name = initial;
    OVIX_STYLE_FIELDS(OVIX_DECLARE_STYLE_FIELD)
#undef OVIX_DECLARE_STYLE_FIELD
};

// A name for each field, in the order of the list.
enum class StyleField : std::uint8_t {
#define OVIX_NAME_STYLE_FIELD(type, name, initial, inheritance) name,
    OVIX_STYLE_FIELDS(OVIX_NAME_STYLE_FIELD)
#undef OVIX_NAME_STYLE_FIELD
};

inline ComputedStyle default_style() {
    return ComputedStyle{};
}

}  // namespace ovix
