// Readers for the value forms that declarations accept.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "style/computed_style.h"

namespace ovix {

// Pixels, em, percent, points (as pixels) or a bare number (pixels); Auto when unreadable.
Length parse_length(std::string_view text);

// "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name; absent when not a colour.
std::optional<Color> parse_color(std::string_view text);

// Pixels against the fixed base of 16 for em and percent; Auto gives 0.
float resolve_length(Length length);

// Spreads one to four values over top, right, bottom, left; false for any other count.
template <typename T>
bool spread_sides(const std::vector<T>& values, std::array<T, 4>& out) {
    switch (values.size()) {
        case 1:
            out = {values[0], values[0], values[0], values[0]};
            return true;
        case 2:
            out = {values[0], values[1], values[0], values[1]};
            return true;
        case 3:
            out = {values[0], values[1], values[2], values[1]};
            return true;
        case 4:
            out = {values[0], values[1], values[2], values[3]};
            return true;
        default:
            return false;
    }
}

// One to four pixel values (top, right, bottom, left); any other count gives zeros.
Sides parse_sides(std::string_view text);

struct MarginSides {
    Sides values{0, 0, 0, 0};
    std::array<bool, 4> is_auto{false, false, false, false};
};
MarginSides parse_margin_shorthand(std::string_view text);

// Exact, case-sensitive keywords; anything unknown is Left.
TextAlign parse_align(std::string_view text);
// A flex alignment, read from the keywords of text-align: "center", and "right" for the end;
// anything else, the flex keywords too, is the start.
FlexAlign parse_flex_align(std::string_view text);

// The pieces of `text` between runs of white space.
std::vector<std::string_view> white_space_tokens(std::string_view text);

}  // namespace ovix
