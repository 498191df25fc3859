// Character classes: ASCII answers directly, the rest by binary search of the range tables.
#include <algorithm>

#include "unicode/unicode.h"
#include "unicode/unicode_tables.h"

namespace ovix {
namespace {

bool in_ranges(std::span<const unicode_tables::CodeRange> ranges, char32_t c) {
    // First range whose end is not below c; c is inside when that range starts at or before it.
    auto it =
        std::lower_bound(ranges.begin(), ranges.end(), c,
                         [](const unicode_tables::CodeRange& r, char32_t v) { return r.last < v; });
    return it != ranges.end() && it->first <= c;
}

}  // namespace

bool is_white_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return in_ranges(unicode_tables::white_space(), c);
}

bool is_alphabetic(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return in_ranges(unicode_tables::alphabetic(), c);
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return in_ranges(unicode_tables::numeric(), c);
}

}  // namespace ovix
