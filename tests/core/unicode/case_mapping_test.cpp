// Full lower-case mapping: simple mappings, alternating runs and the unconditional expansion.
#include <gtest/gtest.h>

#include "unicode/unicode.h"

namespace ovix {
namespace {

TEST(CaseMapping, LowerOfStrings) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"DIV", "div"},
        {"Data-X1", "data-x1"},
        {"already lower", "already lower"},
        {"\xC3\x80\xC3\x9E\xC3\x9F", "\xC3\xA0\xC3\xBE\xC3\x9F"},  // À Þ ß (ß stays)
        {"\xC4\xB0", "i\xCC\x87"},                                 // İ -> i + combining dot
        {"\xC4\xB0X", "i\xCC\x87x"},
        {"\xC4\x80\xC4\x81\xC4\x82", "\xC4\x81\xC4\x81\xC4\x83"},  // Ā ā Ă: alternating run
        {"\xC5\xB8", "\xC3\xBF"},                                  // Ÿ -> ÿ
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                  // ΣΑ -> σα (no final sigma)
        {"\xE2\x84\xAA", "k"},                                     // Kelvin sign
        {"\xE2\x84\xAB", "\xC3\xA5"},                              // Ångström sign
        {"\xE1\xBA\x9E", "\xC3\x9F"},                              // capital sharp s
        {"\xD0\x96\xD0\xAF", "\xD0\xB6\xD1\x8F"},                  // Cyrillic
        {"\xE1\x82\xA0", "\xE2\xB4\x80"},                          // Georgian
        {"\xE2\x85\xA0", "\xE2\x85\xB0"},                          // Roman numeral one
        {"\xE2\x92\xB6", "\xE2\x93\x90"},                          // circled A
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                  // Deseret
        {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                          // fullwidth A
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // no case
        {"\xE1\xBE\x88", "\xE1\xBE\x80"},                          // Greek with prosgegrammeni
    };
    for (const auto& [in, want] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(to_lower(in), want);
    }
}

TEST(CaseMapping, AppendLowerAppends) {
    std::string out = "x";
    append_lower(out, U'Q');
    append_lower(out, 0x130);
    append_lower(out, 0x1F600);
    EXPECT_EQ(out, "xqi\xCC\x87\xF0\x9F\x98\x80");
}

TEST(CaseMapping, LowerIsIdempotentOnEveryCodePoint) {
    // A mapped character's lower case maps to itself: catches a run with a wrong step.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string once;
        append_lower(once, c);
        ASSERT_EQ(to_lower(once), once) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace ovix
