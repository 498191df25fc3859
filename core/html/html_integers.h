// HTML's microsyntaxes for integers in attribute values (ol start, li value, maxlength,
// colspan, rowspan).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ovix {

// HTML's ASCII white space.
inline bool is_html_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// HTML's rules for parsing integers: white space, a sign, digits; anything after is ignored.
// None without digits. The value is held within ±2^40, far past any attribute's meaning.
std::optional<std::int64_t> parse_html_integer(std::string_view text);

// HTML's rules for non-negative integers: as parse_html_integer, none with a minus sign.
std::optional<std::int64_t> parse_html_non_negative(std::string_view text);

}  // namespace ovix
