// Character classes against code points chosen from the edges of the Unicode tables.
#include <gtest/gtest.h>

#include "unicode/unicode.h"

namespace ovix {
namespace {

// One row of expected answers. The flags are independent, since U+2160 is both alphabetic and
// numeric, and alphanumeric has no column because the loop derives it.
struct ClassCase {
    char32_t c;
    bool white_space;
    bool alphabetic;
    bool numeric;
};

TEST(CharClasses, TableOfCodePoints) {
    // Many rows come in pairs that straddle the end of a range: U+200A is white space and U+200B
    // is not, '@' and '[' enclose A to Z, '`' and '{' enclose a to z. The last row, 0x110000, lies
    // one past the final code point and must be in no class.
    const ClassCase cases[] = {
        {U' ', true, false, false},    {U'\t', true, false, false},
        {U'\n', true, false, false},   {0x0B, true, false, false},
        {0x0C, true, false, false},    {U'\r', true, false, false},
        {0x1C, false, false, false},   {0x85, true, false, false},
        {0xA0, true, false, false},    {0x1680, true, false, false},
        {0x2000, true, false, false},  {0x200A, true, false, false},
        {0x200B, false, false, false}, {0x2028, true, false, false},
        {0x2029, true, false, false},  {0x202F, true, false, false},
        {0x205F, true, false, false},  {0x3000, true, false, false},
        {0xFEFF, false, false, false}, {U'a', false, true, false},
        {U'Z', false, true, false},    {U'@', false, false, false},
        {U'[', false, false, false},   {U'`', false, false, false},
        {U'{', false, false, false},   {U'0', false, false, true},
        {U'9', false, false, true},    {U'-', false, false, false},
        {0xAA, false, true, false},    {0xB5, false, true, false},
        {0xD7, false, false, false},   {0xDF, false, true, false},
        {0x0345, false, true, false},  {0x0300, false, false, false},
        {0x4E2D, false, true, false},  {0x9FFF, false, true, false},
        {0xAC00, false, true, false},  {0x1F600, false, false, false},
        {0x20000, false, true, false}, {0x0660, false, false, true},
        {0xFF10, false, false, true},  {0x2160, false, true, true},
        {0x3007, false, true, true},   {0xB2, false, false, true},
        {0xBD, false, false, true},    {0x2460, false, false, true},
        {0x1D7CE, false, false, true}, {0x110000, false, false, false},
    };
    for (const ClassCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(k.c));
        EXPECT_EQ(is_white_space(k.c), k.white_space);
        EXPECT_EQ(is_alphabetic(k.c), k.alphabetic);
        EXPECT_EQ(is_numeric(k.c), k.numeric);
        EXPECT_EQ(is_alphanumeric(k.c), k.alphabetic || k.numeric);
    }
}

// The table alone cannot show that nothing else counts as white space, so this sweeps all code
// points. The table holds 16 white-space rows; the nine code points U+2001 to U+2009, between its
// rows for U+2000 and U+200A, bring the total to 25.
TEST(CharClasses, WhiteSpaceIsExactlyTheListedSet) {
    int count = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (is_white_space(c)) ++count;
    EXPECT_EQ(count, 25);
}

}  // namespace
}  // namespace ovix
