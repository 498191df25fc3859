// Placeholder ASCII classes until the generated tables land.
#include "unicode/unicode.h"

namespace ovix {

// Code points 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool is_white_space(char32_t c) { return c == ' ' || (c >= 9 && c <= 13); }
// Setting bit 32 folds upper case onto lower, so one range test serves both: 'A' (65) becomes 97,
// while '@' (64) becomes 96 and '[' (91) becomes 123, each just outside the range.
bool is_alphabetic(char32_t c) { return (c | 32) >= 'a' && (c | 32) <= 'z'; }
bool is_numeric(char32_t c) { return c >= '0' && c <= '9'; }

void append_lower(std::string& out, char32_t c) {
    append_utf8(out, (c >= 'A' && c <= 'Z') ? c + 32 : c);
}
std::string to_lower(std::string_view s) {
    std::string out;
    // The loop has no increment because decode_utf8_at moves i past each character.
    for (std::size_t i = 0; i < s.size();) append_lower(out, decode_utf8_at(s, i));
    return out;
}

// `pos` must be below s.size(), since the lead byte is read without a check.
char32_t decode_utf8_at(std::string_view s, std::size_t& pos) {
    auto b = static_cast<unsigned char>(s[pos]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int i = 1; i < n && pos + i < s.size(); ++i) c = (c << 6) | (s[pos + i] & 0x3F);
    pos += n;
    return c;
}
std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(decode_utf8_at(s, i));
    return out;
}
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
std::string encode_utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) append_utf8(out, c);
    return out;
}
std::string_view trim_white_space(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= 9 && s.front() <= 13))) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || (s.back() >= 9 && s.back() <= 13))) s.remove_suffix(1);
    return s;
}
std::size_t find_invalid_utf8(std::string_view, const char**) { return std::string_view::npos; }

}  // namespace ovix
