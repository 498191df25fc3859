/*
 * Turns attribute text into bounded integers in one left-to-right scan; the non-negative reader
 * turns away a leading minus, even in "-0", and leaves the rest to the signed one.
 */
#include "html/html_integers.h"

#include <algorithm>

namespace ovix {

std::optional<std::int64_t> parse_html_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_html_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::int64_t value = 0;
    // Clamping at each digit, not once at the end, keeps value * 10 far inside 64 bits however
    // long the number is.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 40);
    if (i == start) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int64_t> parse_html_non_negative(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first != std::string_view::npos && text[first] == '-') return std::nullopt;
    return parse_html_integer(text);
}

}  // namespace ovix
