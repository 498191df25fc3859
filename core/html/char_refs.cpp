#include "html/char_refs.h"

#include <algorithm>
#include <cstdint>

#include "html/named_refs.h"
#include "unicode/unicode.h"

namespace ovix::html {
namespace {

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// What 0x80 to 0x9F stand for in a numeric reference (windows-1252); 0 where the byte has
// no character of its own and stays as it is.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t numeric_replacement(std::uint32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0)
        return kWindows1252[value - 0x80];
    return value;
}

// A numeric reference at `pos` (just after "&#"): appends its character and returns where
// reading goes on, or returns `pos` when no digit follows.
std::size_t read_numeric(std::string_view s, std::size_t pos, std::string& out) {
    const bool hex = pos < s.size() && (s[pos] == 'x' || s[pos] == 'X');
    std::size_t at = hex ? pos + 1 : pos;
    const std::size_t digits_begin = at;
    std::uint32_t value = 0;
    while (at < s.size() && (hex ? is_hex_digit(s[at]) : (s[at] >= '0' && s[at] <= '9'))) {
        // Stays past U+10FFFF once there, without overflowing.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit_value(s[at]), 0x110000);
        ++at;
    }
    if (at == digits_begin) return pos;
    if (at < s.size() && s[at] == ';') ++at;
    append_utf8(out, numeric_replacement(value));
    return at;
}

const NamedRef* find_named(std::string_view name) {
    const auto refs = named_refs();
    const auto it =
        std::lower_bound(refs.begin(), refs.end(), name,
                         [](const NamedRef& r, std::string_view n) { return r.name < n; });
    return it != refs.end() && it->name == name ? &*it : nullptr;
}

// A named reference at `pos` (just after '&'): the longest name of the table that the text
// starts with. Appends its value and returns where reading goes on, or returns `pos`.
std::size_t read_named(std::string_view s, std::size_t pos, RefContext context, std::string& out) {
    std::size_t end = pos;
    while (end < s.size() && end - pos < kLongestNamedRef && is_ascii_alnum(s[end])) ++end;
    if (end == pos) return pos;
    if (end < s.size() && s[end] == ';') {
        if (const NamedRef* ref = find_named(s.substr(pos, end + 1 - pos))) {
            out.append(ref->value);
            return end + 1;
        }
    }
    // Only the legacy names, which the table also holds without their ';'.
    for (std::size_t len = end - pos; len > 0; --len) {
        const NamedRef* ref = find_named(s.substr(pos, len));
        if (ref == nullptr) continue;
        const std::size_t after = pos + len;
        if (context == RefContext::Attribute && after < s.size() &&
            (s[after] == '=' || is_ascii_alnum(s[after])))
            return pos;
        out.append(ref->value);
        return after;
    }
    return pos;
}

}  // namespace

void decode_char_refs(std::string_view text, RefContext context, std::string& out) {
    std::size_t copied = 0;
    std::string ref;  // what the reference at hand stands for
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1)) {
        ref.clear();
        std::size_t next;
        if (amp + 1 < text.size() && text[amp + 1] == '#') {
            next = read_numeric(text, amp + 2, ref);
            if (next == amp + 2) continue;
        } else {
            next = read_named(text, amp + 1, context, ref);
            if (next == amp + 1) continue;
        }
        out.append(text.substr(copied, amp - copied));
        out.append(ref);
        copied = next;
        amp = next - 1;
    }
    out.append(text.substr(copied));
}

}  // namespace ovix::html
