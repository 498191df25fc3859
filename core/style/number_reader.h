// Decimal numbers as written in property values.
#pragma once

#include <optional>
#include <string_view>

namespace ovix {

// The whole text must be a decimal number: optional sign, digits with an
// optional fraction (".5" and "5." count), optional exponent. Words such as
// "inf" or "nan" are not numbers. Values beyond the float range read as
// infinity, values below it as zero, keeping the sign.
std::optional<float> parse_number(std::string_view text);

}  // namespace ovix
