// Lengths as reading mode reads them: em against the element's own font size and rem against
// the root's, wherever exact mode reads em against a fixed base or not at all.
#pragma once

#include <string_view>

#include "style/apply_declaration.h"
#include "style/computed_style.h"

namespace ovix {

// parse_length, with rem turned into pixels against `root_font_size`.
Length parse_reading_length(std::string_view lower, float root_font_size);

// margin, padding, width, height and their sides; false for any other property. The element's
// font size is final when these apply (the cascade applies font-size first).
bool apply_reading_length_property(ComputedStyle& style, Property property, std::string_view lower,
                                   float root_font_size);

}  // namespace ovix
