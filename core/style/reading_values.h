// Value forms reading mode reads as CSS does where exact mode reads a narrower form: colours
// with alpha, and values whose pieces may hold parentheses.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "style/computed_style.h"

namespace ovix {

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb()/rgba() and hsl()/hsla() with commas or
// spaces (and "/ alpha"), "transparent" or a colour name; `lower` is trimmed and lower case.
std::optional<Color> parse_reading_color(std::string_view lower);

// The pieces of `text` between runs of white space outside parentheses, so that
// "1px solid rgb(0, 0, 0)" gives three.
std::vector<std::string_view> css_value_tokens(std::string_view text);

// A border width: a length in px (em against `font_size`) or thin, medium, thick; absent
// otherwise and for negative lengths.
std::optional<float> parse_border_width(std::string_view lower, float font_size);

// A border style keyword; absent for anything else.
std::optional<BorderStyle> parse_border_style(std::string_view lower);

}  // namespace ovix
