// Reading mode: the smallest pieces a line is made of.
#pragma once

#include <cstdint>

#include "html/document.h"

namespace ovix {

enum class ReadingAtomKind : std::uint8_t {
    Word,   // characters no line may break between
    Space,  // white space between words
    Break,  // a forced line end: br, or a kept new-line
    Box,    // an inline block
    Open,   // an inline element with a box starts: its left margin, border and padding
    Close,  // and ends: its right ones
};

struct ReadingAtom {
    NodeId node = kNoNode;    // the text node (Word, Space) or the element (the others)
    std::uint32_t begin = 0;  // Word, Space: byte slice of the node's text
    std::uint32_t length = 0;
    float width = 0;
    ReadingAtomKind kind = ReadingAtomKind::Word;
    bool break_before = false;  // a line may end right before this atom
    bool collapsible = false;   // Space: hangs at a line's end, dropped at its start
    bool painted_as_is = true;  // Space: its slice is exactly the space drawn
    // Open, Close: the element's own side; not where a block inside it cut it (no width then).
    bool edge = true;
};

}  // namespace ovix
