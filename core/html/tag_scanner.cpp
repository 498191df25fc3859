/*
 * Splits markup into names, attributes and raw text without copying: results are byte offsets and
 * views into the caller's text. ASCII bytes are tested directly and other characters are decoded,
 * so white space beyond ASCII separates names and attributes too. A caller finds the end of a
 * start tag's name, then passes that position to read_attributes, which carries on to the end of
 * the tag. Input that stops in the middle of a tag is no error: the positions simply end at the
 * end of the text.
 */
#include "html/tag_scanner.h"

#include <cstring>

#include "unicode/unicode.h"

namespace ovix::html {
namespace {

// Takes in the vertical tab (0x0B), which is_html_space leaves out.
bool is_ascii_white_space(unsigned char b) {
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
}

unsigned char ascii_lower(unsigned char b) {
    return b >= 'A' && b <= 'Z' ? b + 0x20 : b;
}

// Position of the next byte equal to `c` at or after `pos`, or the end of `s`.
std::size_t find_byte(std::string_view s, std::size_t pos, char c) {
    std::size_t found = s.find(c, pos);
    return found == std::string_view::npos ? s.size() : found;
}

std::size_t skip_white_space(std::string_view s, std::size_t pos) {
    while (std::size_t len = white_space_length_at(s, pos)) pos += len;
    return pos;
}

// Advances over characters until `stop(byte)` holds for an ASCII byte or a White_Space
// character is met.
template <typename Stop>
std::size_t scan_until(std::string_view s, std::size_t pos, Stop stop) {
    while (pos < s.size()) {
        auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            if (stop(b) || is_ascii_white_space(b)) break;
            ++pos;
            continue;
        }
        // Decoding advances `next`, so when the scan stops `pos` still marks the start of the
        // white space.
        std::size_t next = pos;
        if (is_white_space(decode_utf8_at(s, next))) break;
        pos = next;
    }
    return pos;
}

}  // namespace

std::size_t white_space_length_at(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) return is_ascii_white_space(b) ? 1 : 0;
    std::size_t next = pos;
    return is_white_space(decode_utf8_at(s, next)) ? next - pos : 0;
}

bool has_characters_after(std::string_view s, std::size_t pos, std::size_t count) {
    for (std::size_t i = 0; i < count && pos < s.size(); ++i) decode_utf8_at(s, pos);
    return pos < s.size();
}

std::size_t start_tag_name_end(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            // Other punctuation ends the name: `<o:p>` is an element `o` with an attribute `:p`.
            if (b != '-' && !is_alphanumeric(b)) break;
            ++pos;
            continue;
        }
        std::size_t next = pos;
        if (!is_alphanumeric(decode_utf8_at(s, next))) break;
        pos = next;
    }
    return pos;
}

std::size_t end_tag_name_end(std::string_view s, std::size_t pos) {
    // A '/' does not end the name here, so `</b/>` gives `b/`.
    return scan_until(s, pos, [](unsigned char b) { return b == '>'; });
}

TagEnd read_attributes(std::string_view s, std::size_t pos, std::vector<RawAttribute>& attrs) {
    TagEnd tag;
    attrs.clear();
    while (pos < s.size()) {
        if (std::size_t len = white_space_length_at(s, pos)) {
            pos += len;
            continue;
        }
        // A slash counts wherever it stands between attributes, but not inside an unquoted value:
        // `<br class=x/>` has the value `x/` and is not self-closing.
        if (s[pos] == '/') {
            tag.self_closing = true;
            ++pos;
            continue;
        }
        if (s[pos] == '>') {
            ++pos;
            break;
        }
        // The name may be empty, as in `<a =x>`; the '=' is then consumed below, so the loop still
        // advances.
        std::size_t name_end =
            scan_until(s, pos, [](unsigned char b) { return b == '=' || b == '>' || b == '/'; });
        RawAttribute attr;
        attr.name = s.substr(pos, name_end - pos);
        pos = skip_white_space(s, name_end);
        // An attribute without '=' keeps this offset with length 0, which is still a valid slice
        // of the text.
        attr.value_begin = pos;
        if (pos < s.size() && s[pos] == '=') {
            pos = skip_white_space(s, pos + 1);
            if (pos < s.size() && (s[pos] == '"' || s[pos] == '\'')) {
                // Without a closing quote the value runs to the end of the text. For `a="x"` the
                // quotes are at 2 and 4, so the value begins at 3 with length 1.
                std::size_t close = find_byte(s, pos + 1, s[pos]);
                attr.value_begin = pos + 1;
                attr.value_length = close - pos - 1;
                pos = close < s.size() ? close + 1 : close;
            } else {
                std::size_t value_end =
                    scan_until(s, pos, [](unsigned char b) { return b == '>'; });
                attr.value_begin = pos;
                attr.value_length = value_end - pos;
                pos = value_end;
            }
        }
        attrs.push_back(attr);
    }
    tag.end = pos;
    return tag;
}

std::size_t find_raw_text_end(std::string_view s, std::size_t pos, std::string_view name) {
    const std::size_t pattern_length = 2 + name.size();
    while (pos + pattern_length <= s.size()) {
        // The search covers just those positions where the whole pattern still fits, which keeps
        // the name comparison in bounds. With 20 bytes, `style` (pattern length 7) and pos 5, it
        // looks at 9 bytes, offsets 5 to 13.
        const void* hit = std::memchr(s.data() + pos, '<', s.size() - pattern_length + 1 - pos);
        if (!hit) break;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
        if (s[at + 1] == '/') {
            std::size_t i = 0;
            while (i < name.size() && ascii_lower(static_cast<unsigned char>(s[at + 2 + i])) ==
                                          static_cast<unsigned char>(name[i]))
                ++i;
            if (i == name.size()) return at;
        }
        pos = at + 1;
    }
    return std::string_view::npos;
}

}  // namespace ovix::html
