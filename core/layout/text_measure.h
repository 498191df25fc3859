// Font-free text width estimate and the cutting of text into breakable segments.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "layout/inline_item.h"
#include "memory/large_block.h"

namespace ovix {

// Where text sits on a line, as fractions of its font size: the baseline lies kAscent
// below the line's top (for the line's largest size), and a run covers kAscent above
// its baseline and kDescent below it.
inline constexpr float kAscent = 0.8f;
inline constexpr float kDescent = 0.2f;

enum class SegmentClass : std::uint8_t { Whitespace, WordChar, Wide, Other };

SegmentClass segment_class(char32_t c);

// Estimated advance of `text` at `font_size`: a fixed factor per character.
float measure_text(std::string_view text, float font_size);

// A byte slice of a text with characters of one class.
struct TextSegment {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    bool is_space = false;
    float width = 0;  // filled by measure_segments only
};

// Appends the segments of `text` to `out`, each measured at `font_size`: a new one
// starts wherever the class of a character differs from the class of the one before it.
void measure_segments(std::string_view text, float font_size, LargeVector<TextSegment>& out);

// The same segments appended to `out` as text items of `node`, with no list of segments
// between (a page's text can be one node of megabytes).
void append_text_items(std::string_view text, float font_size, NodeId node,
                       LargeVector<InlineItem>& out);

}  // namespace ovix
