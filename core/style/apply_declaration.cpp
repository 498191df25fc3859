/*
 * Turns one CSS declaration into a change of a ComputedStyle. The property name is looked up in a
 * constant table whose row index serves as the property's number, and that row's function reads
 * the value and writes the fields. apply_declaration does both steps from raw text, while
 * apply_property does the second for a caller that already holds the number and the lower-cased
 * value. Results are kept only in the style, so the order of calls matters: a later declaration
 * overwrites an earlier one, and font-size has to come before a pixel line-height, which is
 * divided by the font size the style holds at that moment.
 */
#include "style/apply_declaration.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "style/number_reader.h"
#include "style/value_readers.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

constexpr std::uint16_t kBoldWeight = 700;
constexpr std::uint16_t kNormalWeight = 400;

// Matches whole keywords in lower case; for any other value the result is empty and the display
// row keeps what the style had.
std::optional<Display> parse_display(std::string_view lower) {
    if (lower == "block") return Display::Block;
    if (lower == "inline") return Display::Inline;
    if (lower == "inline-block") return Display::InlineBlock;
    if (lower == "flex") return Display::Flex;
    if (lower == "none") return Display::None;
    return std::nullopt;
}

// An unsigned 16-bit decimal integer with an optional leading "+".
std::optional<std::uint16_t> parse_weight_number(std::string_view text) {
    // Drops one sign only: "+700" reads as 700, "+" alone is refused as empty, and "++700" fails
    // in the loop on its second plus.
    if (text.starts_with("+")) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after each digit keeps the value at 65535 or less before the next
        // multiplication, so the 32-bit arithmetic can't wrap however long the text is. "65535"
        // passes and "65536" is refused.
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// The relative keywords step from the weight already in the style, so it must hold the inherited
// weight when they are applied. A value that is neither a keyword nor a readable number changes
// nothing.
void apply_font_weight(ComputedStyle& style, std::string_view lower) {
    const int weight = style.font_weight;
    if (lower == "bold") {
        style.font_weight = kBoldWeight;
    } else if (lower == "bolder") {
        // From 400 this gives 600; from 800 the sum of 1000 is cut to 900.
        style.font_weight = static_cast<std::uint16_t>(std::min(weight + 200, 900));
    } else if (lower == "lighter") {
        // The subtraction is done in int because it can go below zero: 100 - 200 is -100, which
        // the floor turns into 100 before the cast back to unsigned.
        style.font_weight = static_cast<std::uint16_t>(std::max(weight - 200, 100));
    } else if (lower == "normal") {
        style.font_weight = kNormalWeight;
    } else if (auto number = parse_weight_number(lower)) {
        style.font_weight = *number;
    }
}

// Em and percent are taken of the parent's size, not of the size already in the style, so
// repeating the declaration doesn't compound. With a parent of 16, both 1.5em and 150% give 24.
void apply_font_size(ComputedStyle& style, std::string_view value, float parent_font_size) {
    const Length length = parse_length(value);
    float size = 0;
    switch (length.unit) {
        case LengthUnit::Px:
            size = length.value;
            break;
        case LengthUnit::Em:
            size = length.value * parent_font_size;
            break;
        case LengthUnit::Percent:
            size = length.value * parent_font_size / 100.0f;
            break;
        case LengthUnit::Auto:
            // Leaves the current size alone, skipping the minimum of 1 applied below.
            return;
    }
    // Written so that a not-a-number product (0em of an infinite size) also gives 1.
    style.font_size = size >= 1.0f ? size : 1.0f;
}

// The style stores line height as a multiple of the font size. A plain 1.5 is kept as it is, and
// 24px at a font size of 16 also becomes 1.5. Lengths in other units leave the old factor in
// place.
void apply_line_height(ComputedStyle& style, std::string_view value) {
    float factor = 0;
    if (auto number = parse_number(value)) {
        factor = *number;
    } else {
        const Length length = parse_length(value);
        if (length.unit != LengthUnit::Px) return;
        // The floor of 1 on the divisor avoids dividing by zero when the style's font size is 0.
        factor = length.value / std::max(style.font_size, 1.0f);
    }
    if (std::isnan(factor)) return;  // infinite pixels over an infinite font size
    style.line_height = factor;
}

std::optional<WhiteSpace> parse_white_space(std::string_view lower) {
    if (lower == "normal") return WhiteSpace::Normal;
    if (lower == "pre") return WhiteSpace::Pre;
    // Both keywords share one mode, so later code can't tell them apart.
    if (lower == "pre-wrap" || lower == "break-spaces") return WhiteSpace::PreWrap;
    if (lower == "pre-line") return WhiteSpace::PreLine;
    if (lower == "nowrap") return WhiteSpace::NoWrap;
    return std::nullopt;
}

// Removes whole runs of quotes at either end, so a value made only of quotes becomes empty; single
// quotes stay. The result is a view into the caller's text and must not outlive it.
std::string_view strip_double_quotes(std::string_view value) {
    while (value.starts_with('"')) value.remove_prefix(1);
    while (value.ends_with('"')) value.remove_suffix(1);
    return value;
}

// "transparent" clears a colour set earlier, whereas an unreadable value keeps it.
void set_background(ComputedStyle& style, std::string_view value, std::string_view lower) {
    if (lower == "transparent") {
        style.background.reset();
    } else if (auto color = parse_color(value)) {
        style.background = color;
    }
}

// The target is a bare float with no room for a unit, so em, percent and auto values leave it as
// it was.
void set_if_px(float& field, std::string_view value) {
    const Length length = parse_length(value);
    if (length.unit == LengthUnit::Px) field = length.value;
}

// Writes the auto flag on every call, along with the number: a later 10px must clear the flag that
// an earlier auto set on the same side.
void set_margin_side(ComputedStyle& style, Side side, std::string_view value) {
    const Length length = parse_length(value);
    style.margin[side] = resolve_length(length);
    style.margin_auto[side] = length.unit == LengthUnit::Auto;
}

float resolved(std::string_view value) {
    return resolve_length(parse_length(value));
}

// Row gap comes first: "10px 20px" gives row 10 and column 20, and "10px" gives 10 for both.
// Further tokens are ignored, and an empty value changes nothing.
void apply_gap(ComputedStyle& style, std::string_view value) {
    const std::vector<std::string_view> tokens = white_space_tokens(value);
    if (tokens.empty()) return;
    style.row_gap = resolved(tokens[0]);
    style.column_gap = tokens.size() > 1 ? resolved(tokens[1]) : style.row_gap;
}

// Keeps only the grow factor, so "2 1 0" stores 2. An empty value or a first token that isn't a
// number resets it to 0, unlike the flex-grow row, which then keeps the old factor.
void apply_flex(ComputedStyle& style, std::string_view value) {
    const std::vector<std::string_view> tokens = white_space_tokens(value);
    const std::optional<float> grow = tokens.empty() ? std::nullopt : parse_number(tokens[0]);
    style.flex_grow = grow.value_or(0.0f);
}

// The value of one declaration as the appliers read it.
struct Value {
    std::string_view text;   // trimmed, case kept
    std::string_view lower;  // the same, lower-cased
    // Read by the font-size row alone, as the base for em and percent.
    float parent_font_size;
};

// The applier is a plain function pointer, so the lambdas in the table can't capture; all they
// need must arrive through Value. A null applier marks a name that is known but has no effect
// here.
struct PropertyRow {
    std::string_view name;
    void (*apply)(ComputedStyle&, const Value&);
};

// Every property the engine reads, once: its name and how its value applies. A
// property's number is its row. Unknown names, and the recognised ones that change
// nothing observable (overflow, position, float, ...), have no row. White-space only
// matters to reading mode's layout.
constexpr PropertyRow kProperties[] = {
    {"display",
     [](ComputedStyle& s, const Value& v) {
         if (auto display = parse_display(v.lower)) s.display = *display;
     }},
    {"color",
     [](ComputedStyle& s, const Value& v) {
         if (auto color = parse_color(v.text)) s.color = *color;
     }},
    {"background", [](ComputedStyle& s, const Value& v) { set_background(s, v.text, v.lower); }},
    {"background-color",
     [](ComputedStyle& s, const Value& v) { set_background(s, v.text, v.lower); }},
    {"font-size",
     [](ComputedStyle& s, const Value& v) { apply_font_size(s, v.text, v.parent_font_size); }},
    {"font-weight", [](ComputedStyle& s, const Value& v) { apply_font_weight(s, v.lower); }},
    {"font-family",
     [](ComputedStyle& s, const Value& v) {
         // Makes an owned copy, since the text is only a view of the caller's storage.
         s.font_family = std::string(strip_double_quotes(v.text));
     }},
    {"text-align", [](ComputedStyle& s, const Value& v) { s.text_align = parse_align(v.text); }},
    {"text-decoration",
     [](ComputedStyle& s, const Value& v) {
         s.underline = v.lower.find("none") == std::string_view::npos;
     }},
    {"width", [](ComputedStyle& s, const Value& v) { s.width = parse_length(v.text); }},
    {"height", [](ComputedStyle& s, const Value& v) { s.height = parse_length(v.text); }},
    {"min-width", [](ComputedStyle& s, const Value& v) { set_if_px(s.min_width, v.text); }},
    {"max-width", [](ComputedStyle& s, const Value& v) { set_if_px(s.max_width, v.text); }},
    {"min-height", [](ComputedStyle& s, const Value& v) { set_if_px(s.min_height, v.text); }},
    {"max-height", [](ComputedStyle& s, const Value& v) { set_if_px(s.max_height, v.text); }},
    {"margin",
     [](ComputedStyle& s, const Value& v) {
         // Replaces all four sides and their auto flags together, so it overrides earlier
         // single-side margins while later ones still win.
         const MarginSides margins = parse_margin_shorthand(v.text);
         s.margin = margins.values;
         s.margin_auto = margins.is_auto;
     }},
    {"margin-top", [](ComputedStyle& s, const Value& v) { set_margin_side(s, kTop, v.text); }},
    {"margin-right", [](ComputedStyle& s, const Value& v) { set_margin_side(s, kRight, v.text); }},
    {"margin-bottom",
     [](ComputedStyle& s, const Value& v) { set_margin_side(s, kBottom, v.text); }},
    {"margin-left", [](ComputedStyle& s, const Value& v) { set_margin_side(s, kLeft, v.text); }},
    {"padding", [](ComputedStyle& s, const Value& v) { s.padding = parse_sides(v.text); }},
    {"padding-top", [](ComputedStyle& s, const Value& v) { s.padding[kTop] = resolved(v.text); }},
    {"padding-right",
     [](ComputedStyle& s, const Value& v) { s.padding[kRight] = resolved(v.text); }},
    {"padding-bottom",
     [](ComputedStyle& s, const Value& v) { s.padding[kBottom] = resolved(v.text); }},
    {"padding-left", [](ComputedStyle& s, const Value& v) { s.padding[kLeft] = resolved(v.text); }},
    // The whole value must be one length: `1px solid red` is unreadable and gives no border,
    // where browsers read width, style and colour (core/README.md, deliberate differences).
    {"border", [](ComputedStyle& s, const Value& v) { s.border_width.fill(resolved(v.text)); }},
    {"border-top",
     [](ComputedStyle& s, const Value& v) { s.border_width[kTop] = resolved(v.text); }},
    {"border-right",
     [](ComputedStyle& s, const Value& v) { s.border_width[kRight] = resolved(v.text); }},
    {"border-bottom",
     [](ComputedStyle& s, const Value& v) { s.border_width[kBottom] = resolved(v.text); }},
    {"border-left",
     [](ComputedStyle& s, const Value& v) { s.border_width[kLeft] = resolved(v.text); }},
    {"border-width",
     [](ComputedStyle& s, const Value& v) { s.border_width = parse_sides(v.text); }},
    {"border-color",
     [](ComputedStyle& s, const Value& v) {
         if (auto color = parse_color(v.text)) s.border_color = *color;
     }},
    {"border-radius", [](ComputedStyle& s, const Value& v) { set_if_px(s.border_radius, v.text); }},
    {"line-height", [](ComputedStyle& s, const Value& v) { apply_line_height(s, v.text); }},
    {"flex-direction",
     [](ComputedStyle& s, const Value& v) {
         // Looks for the word anywhere in the value, so "column-reverse" also counts as a column;
         // everything else lays out as a row.
         s.flex_row = v.lower.find("column") == std::string_view::npos;
     }},
    {"justify-content",
     [](ComputedStyle& s, const Value& v) { s.justify_content = parse_flex_align(v.text); }},
    {"align-items",
     [](ComputedStyle& s, const Value& v) { s.align_items = parse_flex_align(v.text); }},
    {"flex", [](ComputedStyle& s, const Value& v) { apply_flex(s, v.text); }},
    {"flex-grow",
     [](ComputedStyle& s, const Value& v) {
         if (auto grow = parse_number(v.text)) s.flex_grow = *grow;
     }},
    {"gap", [](ComputedStyle& s, const Value& v) { apply_gap(s, v.text); }},
    {"column-gap", [](ComputedStyle& s, const Value& v) { s.column_gap = resolved(v.text); }},
    {"row-gap", [](ComputedStyle& s, const Value& v) { s.row_gap = resolved(v.text); }},
    {"white-space",
     [](ComputedStyle& s, const Value& v) {
         if (auto mode = parse_white_space(v.lower)) s.white_space = *mode;
     }},
    // Read by reading mode only (style/reading_borders.cpp, style/reading_style.cpp); exact
    // mode ignores them.
    {"border-style", nullptr},
    {"border-top-width", nullptr},
    {"border-right-width", nullptr},
    {"border-bottom-width", nullptr},
    {"border-left-width", nullptr},
    {"border-top-style", nullptr},
    {"border-right-style", nullptr},
    {"border-bottom-style", nullptr},
    {"border-left-style", nullptr},
    {"border-top-color", nullptr},
    {"border-right-color", nullptr},
    {"border-bottom-color", nullptr},
    {"border-left-color", nullptr},
    {"list-style-type", nullptr},
    {"list-style", nullptr},
    {"box-sizing", nullptr},
    {"page-break-before", nullptr},
    {"page-break-after", nullptr},
    {"break-before", nullptr},
    {"break-after", nullptr},
    {"border-collapse", nullptr},
    {"border-spacing", nullptr},
    {"vertical-align", nullptr},
    {"font", nullptr},
};
// Row indices double as Property values, so the table must stay shorter than the marker for
// unknown names, or a real row would be taken for an unknown one.
static_assert(std::size(kProperties) < kUnknownProperty);

}  // namespace

// Compares exactly, so the name must already be lower-case and trimmed. Rows without an applier
// are found too and get a number of their own.
Property property_from_name(std::string_view name) {
    for (std::size_t row = 0; row < std::size(kProperties); ++row)
        if (kProperties[row].name == name) return static_cast<Property>(row);
    return kUnknownProperty;
}

// The property must come from property_from_name, because it indexes the table directly, and
// lower_value must be the lower-cased form of value, as some rows read one and some the other.
void apply_property(ComputedStyle& style, Property property, std::string_view value,
                    std::string_view lower_value, float parent_font_size) {
    // The marker is tested first because it lies beyond the last row and must not be used as an
    // index.
    if (property == kUnknownProperty || kProperties[property].apply == nullptr) return;
    kProperties[property].apply(style, {value, lower_value, parent_font_size});
}

void apply_declaration(ComputedStyle& style, std::string_view property, std::string_view value,
                       float parent_font_size) {
    const Property row = property_from_name(property);
    // Leaves before the value is lower-cased, so unknown names cost only the lookup.
    if (row == kUnknownProperty) return;
    // The temporary from to_lower lives until this call returns, which covers the views the
    // applier reads.
    apply_property(style, row, value, to_lower(value), parent_font_size);
}

}  // namespace ovix
