// Reading mode's border properties: the shorthands with width, style and colour in any order,
// and every per-side long form; a side is drawn only with a style, medium (3px) unless a
// width is given.
#pragma once

#include <string_view>

#include "style/apply_declaration.h"
#include "style/computed_style.h"

namespace ovix {

// Before the rules: a side the user agent borders is solid in its colour; every other side
// waits at medium width for a style.
void start_reading_borders(ComputedStyle& style);

// Applies a border declaration; false when `property` is not one.
bool apply_reading_border(ComputedStyle& style, Property property, std::string_view lower_value);

// After every declaration: a side without a style has no width.
void finish_reading_borders(ComputedStyle& style);

}  // namespace ovix
