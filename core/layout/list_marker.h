// The text of a list item's marker: a bullet, or its number in the list's style.
#pragma once

#include <cstdint>
#include <string>

#include "style/computed_style.h"

namespace ovix {

// What is drawn: "•", "◦", "▪", "3.", "c.", "iv." (with the space that ends the marker box
// when `with_space`); empty for None. Alphabetic and roman styles fall back to decimal
// outside the numbers they can write.
std::string list_marker_text(ListStyle style, std::int32_t number, bool with_space = false);

}  // namespace ovix
