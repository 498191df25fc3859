#include "layout/text_measure.h"

#include "unicode/unicode.h"

namespace ovix {

namespace {

float char_factor(char32_t c) {
    if (c == U'\t') return 0.6f;
    if (c == U' ') return 0.32f;
    if ((c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x2E80 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
        return 1.0f;
    return 0.56f;
}

}  // namespace

SegmentClass segment_class(char32_t c) {
    if (is_white_space(c)) return SegmentClass::Whitespace;
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return SegmentClass::WordChar;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF))
        return SegmentClass::Wide;
    return SegmentClass::Other;
}

float measure_text(std::string_view text, float font_size) {
    float total = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        total += char_factor(decode_utf8_at(text, pos)) * font_size;
    }
    return total;
}

void split_segments(std::string_view text, std::vector<TextSegment>& out) {
    std::size_t start = 0;
    SegmentClass current = SegmentClass::Other;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const SegmentClass cls = segment_class(decode_utf8_at(text, pos));
        if (at == 0) {
            current = cls;
        } else if (cls != current) {
            out.push_back({static_cast<std::uint32_t>(start),
                           static_cast<std::uint32_t>(at - start),
                           current == SegmentClass::Whitespace});
            start = at;
            current = cls;
        }
    }
    if (start < text.size()) {
        out.push_back({static_cast<std::uint32_t>(start),
                       static_cast<std::uint32_t>(text.size() - start),
                       current == SegmentClass::Whitespace});
    }
}

}  // namespace ovix
