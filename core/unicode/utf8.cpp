// UTF-8 reading and writing. Decoding never reads past the end: a damaged sequence
// decodes as U+FFFD and consumes one byte, so callers make progress on any input.
#include <cstdint>
#include <cstring>

#include "unicode/unicode.h"

namespace ovix {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have 10 as their top two bits; the other six are payload.
bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the sequence at `pos`. On success returns its length and stores the value;
// on a fault returns 0 and names it.
std::size_t decode_sequence(std::string_view s, std::size_t pos, char32_t& value,
                            const char*& reason) {
    // `pos` must lie inside `s`; both callers test this first.
    auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    std::size_t length;
    char32_t c;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        c = lead & 0x07;
    } else {
        reason = "invalid start byte";
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The bound is tested before the byte is read. A sequence cut off by another character
        // gets the same reason as one cut off by the end of the text.
        if (pos + i >= s.size() || !is_continuation(static_cast<unsigned char>(s[pos + i]))) {
            reason = "truncated sequence";
            return 0;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. C0 AF decodes to 0x2F, which
    // is below 0x80 and fits in one byte, so it is refused.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length]) {
        reason = "overlong encoding";
        return 0;
    }
    // Surrogates are not scalar values, though three bytes can spell them: ED A0 80 comes to
    // 0xD800.
    if (c >= 0xD800 && c <= 0xDFFF) {
        reason = "surrogate";
        return 0;
    }
    // Four bytes can hold values beyond Unicode's last code point: F4 90 80 80 comes to 0x110000.
    if (c > 0x10FFFF) {
        reason = "code point above U+10FFFF";
        return 0;
    }
    // Stored only after every check has passed, so a fault leaves `value` untouched.
    value = c;
    return length;
}

// Tests the top bit of eight bytes at once. The mask is the same in each byte, so byte order does
// not matter, and memcpy allows any alignment. Eight bytes must be readable at `p`.
bool eight_ascii_bytes(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

char32_t decode_utf8_at(std::string_view s, std::size_t& pos) {
    // Even past the end `pos` moves on, as it does for a damaged byte.
    if (pos >= s.size()) {
        ++pos;
        return kReplacement;
    }
    auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    char32_t c;
    const char* reason = nullptr;
    std::size_t length = decode_sequence(s, pos, c, reason);
    if (length == 0) {
        // Only the lead byte is skipped, so the bytes after it are decoded afresh: a text ending
        // in E2 82 gives two U+FFFD.
        ++pos;
        return kReplacement;
    }
    pos += length;
    return c;
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    // Each character takes at least one byte, so the byte count is room enough and the string
    // never regrows.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(decode_utf8_at(s, i));
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    // Done before the length is chosen, so that the branches below only ever encode scalar values;
    // 0xD800 comes out as EF BF BD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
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

std::string_view trim_white_space(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        // Decoding moves `next`, not `begin`, so `begin` stays on the first character to keep.
        if (!is_white_space(decode_utf8_at(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Step back to the start of the last character (at most three continuation bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               is_continuation(static_cast<unsigned char>(s[start])))
            --start;
        std::size_t next = start;
        char32_t c = decode_utf8_at(s, next);
        // With E3 80 at the end, decoding at E3 consumes one byte and stops short of `end`. A
        // single damaged byte does reach `end`, but as U+FFFD, which the next test keeps.
        if (next != end) {
            // A damaged tail is not white space.
            break;
        }
        if (!is_white_space(c)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

// For 41 C0 AF this returns 1 with "overlong encoding". `reason` is written only on a fault.
std::size_t find_invalid_utf8(std::string_view bytes, const char** reason) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // ASCII bytes are whole sequences, so skipping eight keeps `pos` on a sequence boundary.
        // Near the end, or when a byte is not ASCII, one sequence is decoded and the shortcut is
        // tried again.
        if (pos + 8 <= bytes.size() && eight_ascii_bytes(bytes.data() + pos)) {
            pos += 8;
            continue;
        }
        char32_t c;
        const char* fault = nullptr;
        std::size_t length = decode_sequence(bytes, pos, c, fault);
        if (length == 0) {
            if (reason) *reason = fault;
            return pos;
        }
        pos += length;
    }
    return std::string_view::npos;
}

}  // namespace ovix
