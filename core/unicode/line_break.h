// Unicode line breaking: each character's class (generated, line_break_table.cpp) and
// whether a line may break between two neighbours.
#pragma once

#include <cstdint>
#include <span>

namespace ovix {

// The classes of the Unicode line-breaking algorithm; quotation marks are split into
// initial (QU_Pi) and final (QU_Pf) ones.
// clang-format off
enum class LineBreakClass : std::uint8_t {
    XX, BK, CR, LF, NL, SP, ZW, ZWJ, CM, WJ, GL, BA, BB, B2, HY, CB, CL, CP, EX, IN, NS, OP,
    QU, QU_Pi, QU_Pf, IS, NU, PO, PR, SY, AL, HL, ID, EB, EM, CJ, H2, H3, JL, JV, JT, RI, SA,
    AI, SG
};
// clang-format on

struct LineBreakRange {
    char32_t first;
    char32_t last;
    LineBreakClass cls;
};

std::span<const LineBreakRange> line_break_ranges();

// The classes of the ASCII characters (none of which needs resolving).
extern const LineBreakClass kAsciiLineBreakClasses[128];

// line_break_class for a character beyond ASCII.
LineBreakClass line_break_class_beyond_ascii(char32_t c);

// The class of `c` as breaking uses it: AI, SG, XX and SA count as AL, CJ as ID (the
// normal strictness browsers use), and CB as B2.
inline LineBreakClass line_break_class(char32_t c) {
    return c < 128 ? kAsciiLineBreakClasses[c] : line_break_class_beyond_ascii(c);
}

// Whether a line may break between `before` and `after` with nothing between them, or
// (`spaces`) with spaces between them. `before` is the class of the last character that is
// not a combining mark; `after_wide` whether `after` is East Asian wide (for opening
// brackets after letters and digits); `before_wide` likewise for `before`.
bool line_break_allowed(LineBreakClass before, bool before_wide, LineBreakClass after,
                        bool after_wide, bool spaces);

// Whether `c` counts as East Asian wide for the rules above.
inline bool is_east_asian_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace ovix
