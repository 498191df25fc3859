// The fixed table of colour names.
#pragma once

#include <optional>
#include <string_view>

#include "style/computed_style.h"

namespace ovix {

// `name` must already be lower case. "transparent" is not in this table:
// Color has no alpha, so the declarations that accept it handle it themselves.
std::optional<Color> named_color(std::string_view name);

}  // namespace ovix
