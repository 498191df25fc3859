// UTF-8 decoding, encoding, trimming and validation.
#include <gtest/gtest.h>

#include "unicode/unicode.h"

namespace ovix {
namespace {

// Takes unpaired surrogates and values past U+10FFFF as well, which the replacement test relies
// on.
std::string encoded(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

// Two code points for each encoded length, with the boundaries where the length changes: 0x7F to
// 0x80, 0x7FF to 0x800, 0xFFFF to 0x10000. The size is therefore 2 + 4 + 6 + 8 = 20 bytes.
TEST(Utf8, RoundTripsEveryLength) {
    const std::u32string text = {U'a', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
    std::string bytes = encoded(text);
    EXPECT_EQ(bytes.size(), 2u + 2 * 2 + 2 * 3 + 2 * 4);
    EXPECT_EQ(find_invalid_utf8(bytes), std::string_view::npos);
    EXPECT_EQ(decode_utf8(bytes), text);
}

// Damage costs exactly one byte, even when more bytes of the bad sequence follow, so a decoding
// loop always moves forward and resumes at the next byte.
TEST(Utf8, DecodeNeverOverrunsDamagedInput) {
    const std::string_view inputs[] = {"\xE4\xB8", "\xF0", "\x80", "\xC0\xAF", "\xED\xA0\x80"};
    for (std::string_view in : inputs) {
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8_at(in, pos), 0xFFFDu);
        EXPECT_EQ(pos, 1u);
    }
    // The literal is split because a hex escape takes every hex digit after it, and 'b' is one.
    EXPECT_EQ(decode_utf8("a\xFF"
                          "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
}

// EF BF BD is U+FFFD, so the output stays valid UTF-8 whatever value is passed in.
TEST(Utf8, EncodeReplacesNonScalarValues) {
    EXPECT_EQ(encoded(std::u32string{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(encoded(std::u32string{0x110000}), "\xEF\xBF\xBD");
}

// Trimming has to compare whole code points: the line separator E2 80 A8 goes while the zero-width
// space E2 80 8B stays, though they share two bytes.
TEST(Utf8, TrimWhiteSpace) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"  \t\n", ""},
        {" a b ", "a b"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},    // no-break space, ideographic space
        {"\xE2\x80\xA8 y \xC2\x85", "y"},  // line separator, next line
        {"\xE2\x80\x8Bz\xE2\x80\x8B", "\xE2\x80\x8Bz\xE2\x80\x8B"},  // zero-width space kept
        {"\xC2\xA0\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // multi-byte content after trim
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(trim_white_space(in), want);
}

// The offset is that of the sequence's first byte, not of the byte that breaks it: in
// "ab\xE4x\xAD" the answer is 2, although the 'x' at 3 is what cuts the sequence short.
TEST(Utf8, FindInvalidReportsOffsetAndReason) {
    struct Case {
        std::string_view bytes;
        std::size_t offset;
        std::string_view reason;
    };
    const Case cases[] = {
        {"plain ascii text, long enough for the word loop", std::string_view::npos, ""},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", std::string_view::npos, ""},
        {"abc\x80", 3, "invalid start byte"},
        {"abcdefghij\xFF", 10, "invalid start byte"},
        {"\xF8\x88\x80\x80\x80", 0, "invalid start byte"},
        {"ab\xE4\xB8", 2, "truncated sequence"},
        {"ab\xE4x\xAD", 2, "truncated sequence"},
        {"\xC3", 0, "truncated sequence"},
        {"x\xC0\xAF", 1, "overlong encoding"},
        {"\xE0\x80\xAF", 0, "overlong encoding"},
        {"\xF0\x8F\xBF\xBF", 0, "overlong encoding"},
        {"12345678\xED\xA0\x80", 8, "surrogate"},
        {"\xED\xBF\xBF", 0, "surrogate"},
        {"\xF4\x90\x80\x80", 0, "code point above U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", 0, "code point above U+10FFFF"},
        {"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", std::string_view::npos, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << k.offset << " " << k.reason);
        // Cleared for each row so that a reason left by an earlier one cannot pass. The null check
        // must be fatal, as a string_view cannot be built from a null pointer.
        const char* reason = nullptr;
        EXPECT_EQ(find_invalid_utf8(k.bytes, &reason), k.offset);
        if (k.offset != std::string_view::npos) {
            ASSERT_NE(reason, nullptr);
            EXPECT_EQ(std::string_view(reason), k.reason);
        }
    }
}

}  // namespace
}  // namespace ovix
