#include "style/reading_borders.h"

#include <array>
#include <optional>
#include <vector>

#include "style/reading_values.h"

namespace ovix {

namespace {

constexpr float kMediumWidth = 3;

enum class BorderPart : std::uint8_t { All, Width, Style, Color };

// One border property: which part of the border it sets, and on which sides (kAllSides
// for the four-side forms, whose values spread as margins do).
struct BorderProperty {
    std::string_view name;
    BorderPart part;
    int side;
};
constexpr int kAllSides = -1;

constexpr BorderProperty kBorderProperties[] = {
    {"border", BorderPart::All, kAllSides},
    {"border-top", BorderPart::All, kTop},
    {"border-right", BorderPart::All, kRight},
    {"border-bottom", BorderPart::All, kBottom},
    {"border-left", BorderPart::All, kLeft},
    {"border-width", BorderPart::Width, kAllSides},
    {"border-style", BorderPart::Style, kAllSides},
    {"border-color", BorderPart::Color, kAllSides},
    {"border-top-width", BorderPart::Width, kTop},
    {"border-right-width", BorderPart::Width, kRight},
    {"border-bottom-width", BorderPart::Width, kBottom},
    {"border-left-width", BorderPart::Width, kLeft},
    {"border-top-style", BorderPart::Style, kTop},
    {"border-right-style", BorderPart::Style, kRight},
    {"border-bottom-style", BorderPart::Style, kBottom},
    {"border-left-style", BorderPart::Style, kLeft},
    {"border-top-color", BorderPart::Color, kTop},
    {"border-right-color", BorderPart::Color, kRight},
    {"border-bottom-color", BorderPart::Color, kBottom},
    {"border-left-color", BorderPart::Color, kLeft},
};

const BorderProperty* border_property(Property property) {
    static const auto ids = [] {
        std::array<Property, std::size(kBorderProperties)> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = property_from_name(kBorderProperties[i].name);
        return out;
    }();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == property && property != kUnknownProperty) return &kBorderProperties[i];
    return nullptr;
}

// A colour value of a border: a colour, or currentcolor (absent).
std::optional<std::optional<Color>> parse_side_color(std::string_view lower) {
    if (lower == "currentcolor") return std::optional<Color>{};
    if (auto color = parse_reading_color(lower)) return std::optional<Color>{*color};
    return std::nullopt;
}

// One to four values read by `read` spread over top, right, bottom, left; false when a value
// is unreadable or the count is wrong.
template <class T, class Read>
bool spread(std::string_view lower, Read&& read, std::array<T, 4>& out) {
    const std::vector<std::string_view> tokens = css_value_tokens(lower);
    if (tokens.empty() || tokens.size() > 4) return false;
    std::vector<T> values;
    for (std::string_view token : tokens) {
        auto value = read(token);
        if (!value) return false;
        values.push_back(*value);
    }
    const std::size_t n = values.size();
    out = {values[0], values[n > 1 ? 1 : 0], values[n > 2 ? 2 : 0],
           values[n > 3 ? 3 : (n > 1 ? 1 : 0)]};
    return true;
}

// The shorthand's width, style and colour, each at most once, in any order; what is left out
// takes its initial value.
bool apply_shorthand(ComputedStyle& s, int side, std::string_view lower) {
    std::optional<float> width;
    std::optional<BorderStyle> style;
    std::optional<std::optional<Color>> color;
    const std::vector<std::string_view> tokens = css_value_tokens(lower);
    if (tokens.empty() || tokens.size() > 3) return true;
    for (std::string_view token : tokens) {
        if (auto w = parse_border_width(token, s.font_size); w && !width) {
            width = w;
        } else if (auto st = parse_border_style(token); st && !style) {
            style = st;
        } else if (auto c = parse_side_color(token); c && !color) {
            color = c;
        } else {
            return true;  // an unreadable value changes nothing
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (side != kAllSides && side != i) continue;
        s.border_width[i] = width.value_or(kMediumWidth);
        s.border_style[i] = style.value_or(BorderStyle::None);
        s.border_side_color[i] = color.value_or(std::nullopt);
    }
    return true;
}

// A width, style or colour property: the four-side form spreads one to four values, a
// side's own form takes exactly one.
template <class T, class Read>
void apply_part(std::array<T, 4>& field, int side, std::string_view lower, Read&& read) {
    if (side != kAllSides && css_value_tokens(lower).size() != 1) return;
    std::array<T, 4> values{};
    if (!spread(lower, read, values)) return;
    for (int i = 0; i < 4; ++i)
        if (side == kAllSides || side == i) field[i] = values[i];
}

}  // namespace

void start_reading_borders(ComputedStyle& style) {
    for (int i = 0; i < 4; ++i) {
        if (style.border_width[i] > 0) {
            style.border_style[i] = BorderStyle::Solid;
            style.border_side_color[i] = style.border_color;
        } else {
            style.border_width[i] = kMediumWidth;
        }
    }
}

bool apply_reading_border(ComputedStyle& s, Property property, std::string_view lower) {
    const BorderProperty* p = border_property(property);
    if (p == nullptr) return false;
    const float font_size = s.font_size;
    switch (p->part) {
        case BorderPart::All:
            return apply_shorthand(s, p->side, lower);
        case BorderPart::Width:
            apply_part(s.border_width, p->side, lower,
                       [&](std::string_view t) { return parse_border_width(t, font_size); });
            return true;
        case BorderPart::Style:
            apply_part(s.border_style, p->side, lower, parse_border_style);
            return true;
        case BorderPart::Color:
            apply_part(s.border_side_color, p->side, lower, parse_side_color);
            return true;
    }
    return true;
}

void finish_reading_borders(ComputedStyle& style) {
    for (int i = 0; i < 4; ++i)
        if (style.border_style[i] == BorderStyle::None) style.border_width[i] = 0;
}

}  // namespace ovix
