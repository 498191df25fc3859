/*
 * Estimates text widths from fixed shares of the font size and cuts text into runs of one
 * character class. Both jobs walk the UTF-8 bytes once, taking ASCII from precomputed values and
 * decoding the rest. for_each_segment does the cutting and hands each run to a callback, which
 * lets measure_segments and append_text_items fill different lists from the same cuts.
 */
#include "layout/text_measure.h"

#include "layout/char_widths.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

float char_factor(char32_t c) {
    if (c == U'\t') return kTabShare;
    if (c == U' ') return kSpaceShare;
    // This test is separate from the ranges in segment_class, so a character's width share and its
    // segment class need not agree on what is wide.
    return is_wide_char(c) ? kWideShare : kOtherShare;
}

}  // namespace

SegmentClass segment_class(char32_t c) {
    // Whitespace is tested first, so a space that lies in the wide ranges below still counts as
    // whitespace.
    if (is_white_space(c)) return SegmentClass::Whitespace;
    // Only ASCII letters and digits are word characters. An accented letter falls through to
    // Other, so "café" is cut into "caf" and "é".
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return SegmentClass::WordChar;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF))
        return SegmentClass::Wide;
    return SegmentClass::Other;
}

namespace {

// The class of each ASCII character, so the common case needs no decoding.
struct AsciiClasses {
    SegmentClass of[128] = {};
    // Has to agree with segment_class for codes below 128, because for_each_segment takes the
    // class of ASCII from here and of all else from there.
    constexpr AsciiClasses() {
        for (int c = 0; c < 128; ++c) {
            const bool space = c == ' ' || (c >= 0x09 && c <= 0x0D);
            const bool word =
                (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            of[c] = space  ? SegmentClass::Whitespace
                    : word ? SegmentClass::WordChar
                           : SegmentClass::Other;
        }
    }
};
constexpr AsciiClasses kAscii;

// Per-character advances at one font size: the products of the factors, the
// same values the per-character multiplication gives.
struct Advances {
    float tab, space, other;
    explicit Advances(float size)
        : tab(kTabShare * size), space(kSpaceShare * size), other(kOtherShare * size) {}
    // Control characters other than tab, line feeds included, take the ordinary share.
    float ascii(unsigned char c) const { return c == '\t' ? tab : c == ' ' ? space : other; }
};

}  // namespace

float measure_text(std::string_view text, float font_size) {
    const Advances advance(font_size);
    float total = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            total += advance.ascii(b);
            ++pos;
        } else {
            // The decoder moves `pos` past the character. Nothing else in this branch advances it,
            // so the loop depends on that to end.
            total += char_factor(decode_utf8_at(text, pos)) * font_size;
        }
    }
    return total;
}

namespace {

// Calls `emit(begin, length, is_space, width)` for each segment of `text`, in order.
template <class Emit>
void for_each_segment(std::string_view text, float font_size, Emit&& emit) {
    const Advances advance(font_size);
    std::size_t start = 0;
    SegmentClass current = SegmentClass::Other;
    float width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Keeps the character's first byte, since `pos` is already past it when a segment has to
        // be closed.
        const std::size_t at = pos;
        const auto b = static_cast<unsigned char>(text[pos]);
        SegmentClass cls;
        float step;
        if (b < 0x80) {
            cls = kAscii.of[b];
            step = advance.ascii(b);
            ++pos;
        } else {
            const char32_t c = decode_utf8_at(text, pos);
            cls = segment_class(c);
            step = char_factor(c) * font_size;
        }
        // The first character only sets the class; comparing it with the initial value could emit
        // an empty segment.
        if (at == 0) {
            current = cls;
        } else if (cls != current) {
            // Offsets and lengths count bytes: "ab  c" gives (0, 2), (2, 2) as space and (4, 1).
            emit(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start),
                 current == SegmentClass::Whitespace, width);
            start = at;
            current = cls;
            width = 0;
        }
        // Added after the cut, so a character that starts a new segment counts towards that one.
        width += step;
    }
    // The last segment has no class change after it to close it. Empty text emits nothing.
    if (start < text.size()) {
        emit(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(text.size() - start),
             current == SegmentClass::Whitespace, width);
    }
}

}  // namespace

void measure_segments(std::string_view text, float font_size, LargeVector<TextSegment>& out) {
    for_each_segment(text, font_size,
                     [&](std::uint32_t begin, std::uint32_t length, bool is_space, float width) {
                         out.push_back({begin, length, is_space, width});
                     });
}

void append_text_items(std::string_view text, float font_size, NodeId node,
                       LargeVector<InlineItem>& out) {
    for_each_segment(text, font_size,
                     [&](std::uint32_t begin, std::uint32_t length, bool is_space, float width) {
                         InlineItem& item = out.emplace_back();
                         item.kind = InlineItemKind::Text;
                         item.node = node;
                         // Counts from the start of `text`, so the item can be read back only
                         // against that same text.
                         item.begin = begin;
                         item.length = length;
                         item.width = width;
                         item.is_space = is_space;
                     });
}

}  // namespace ovix
