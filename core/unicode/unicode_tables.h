// Range tables generated from the Unicode Character Database (unicode_tables.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace ovix::unicode_tables {

// Inclusive range of code points; tables are sorted and disjoint.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Code points first, first + step, ... up to last map to themselves plus delta.
// No other code point inside [first, last] has a single-character mapping.
struct LowerRun {
    char32_t first;
    char32_t last;
    std::uint8_t step;
    std::int32_t delta;
};

// A lower-case mapping to more than one character (U+0130 -> i + U+0307).
struct LowerExpansion {
    char32_t from;
    char32_t to[3];
    std::uint8_t length;
};

std::span<const CodeRange> white_space();
std::span<const CodeRange> alphabetic();
std::span<const CodeRange> numeric();
std::span<const LowerRun> lower_runs();
std::span<const LowerExpansion> lower_expansions();

}  // namespace ovix::unicode_tables
