/*
 * Turns margin, padding, width and height declarations into fields of a ComputedStyle.
 * apply_reading_length_property finds the declared property in a table of sides, side_value turns
 * each token into pixels or auto, and set_side stores the result. Margins and padding leave here
 * as pixels, so style.font_size has to be final by then; width and height keep their unit, except
 * that rem has become pixels.
 */
#include "style/reading_lengths.h"

#include <array>
#include <optional>
#include <vector>

#include "style/number_reader.h"
#include "style/value_readers.h"

namespace ovix {

namespace {

enum class BoxSides : unsigned char { Margin, Padding };

struct SideProperty {
    Property property;
    BoxSides box;
    int side;  // -1: the shorthand
};

// Built on the first call, since the property ids come from a lookup by name; later calls reuse
// it.
const std::array<SideProperty, 10>& side_properties() {
    static const std::array<SideProperty, 10> table = {{
        {property_from_name("margin"), BoxSides::Margin, -1},
        {property_from_name("margin-top"), BoxSides::Margin, kTop},
        {property_from_name("margin-right"), BoxSides::Margin, kRight},
        {property_from_name("margin-bottom"), BoxSides::Margin, kBottom},
        {property_from_name("margin-left"), BoxSides::Margin, kLeft},
        {property_from_name("padding"), BoxSides::Padding, -1},
        {property_from_name("padding-top"), BoxSides::Padding, kTop},
        {property_from_name("padding-right"), BoxSides::Padding, kRight},
        {property_from_name("padding-bottom"), BoxSides::Padding, kBottom},
        {property_from_name("padding-left"), BoxSides::Padding, kLeft},
    }};
    return table;
}

struct SideValue {
    float px = 0;
    bool is_auto = false;
};

// One side's value. A longhand keeps exact mode's reading of percentages; in a shorthand
// only lengths count, as there.
SideValue side_value(std::string_view token, float font_size, float root_font_size,
                     bool in_shorthand) {
    // rem arrives here already in pixels, so the switch has no case for it. With a 20px font and a
    // 16px root, 1.5em gives 30 and 1.5rem gives 24.
    const Length l = parse_reading_length(token, root_font_size);
    switch (l.unit) {
        case LengthUnit::Auto:
            return {0, true};
        case LengthUnit::Em:
            return {l.value * font_size, false};
        case LengthUnit::Percent:
            return {in_shorthand ? 0.0f : resolve_length(l), false};
        case LengthUnit::Px:
            break;
    }
    return {l.value, false};
}

void set_side(ComputedStyle& style, BoxSides box, int side, SideValue value) {
    if (box == BoxSides::Margin) {
        style.margin[side] = value.px;
        // Written for a plain length too, so that a later margin-left: 10px clears the auto an
        // earlier declaration left.
        style.margin_auto[side] = value.is_auto;
    } else {
        style.padding[side] = value.px;
    }
}

}  // namespace

Length parse_reading_length(std::string_view lower, float root_font_size) {
    if (lower.ends_with("rem")) {
        // A rem whose number can't be read gives a default Length and does not go on to
        // parse_length.
        const auto number = parse_number(lower.substr(0, lower.size() - 3));
        return number ? Length{LengthUnit::Px, *number * root_font_size} : Length{};
    }
    return parse_length(lower);
}

bool apply_reading_length_property(ComputedStyle& style, Property property, std::string_view lower,
                                   float root_font_size) {
    static const Property width = property_from_name("width");
    static const Property height = property_from_name("height");
    if (property == width || property == height) {
        (property == width ? style.width : style.height) =
            parse_reading_length(lower, root_font_size);
        return true;
    }
    for (const SideProperty& p : side_properties()) {
        if (p.property != property) continue;
        if (p.side >= 0) {
            set_side(style, p.box, p.side,
                     side_value(lower, style.font_size, root_font_size, false));
            return true;
        }
        // Tokens are resolved before they are spread over the sides: margin: 1em 10% at a 20px
        // font gives the values 20 and 0, since a percentage counts as 0 in a shorthand.
        std::vector<SideValue> values;
        for (std::string_view token : white_space_tokens(lower))
            values.push_back(side_value(token, style.font_size, root_font_size, true));
        // Any other count of values gives zeros, as in exact mode.
        std::array<SideValue, 4> sides{};
        spread_sides(values, sides);
        for (int side = 0; side < 4; ++side) {
            SideValue v = sides[side];
            if (p.box == BoxSides::Padding) v.is_auto = false;
            set_side(style, p.box, side, v);
        }
        return true;
    }
    // Lets apply_reading_property go on to its line-height test.
    return false;
}

}  // namespace ovix
