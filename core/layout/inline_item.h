// One unit of an inline run before line breaking.
#pragma once

#include <cstdint>

#include "html/document.h"

namespace ovix {

enum class InlineItemKind : std::uint8_t { Text, InlineElement, InlineBlock };

struct InlineItem {
    InlineItemKind kind = InlineItemKind::Text;
    NodeId node = kNoNode;    // the text node or the element; also its style index
    std::uint32_t begin = 0;  // Text: byte slice of the node's text
    std::uint32_t length = 0;
    float width = 0;
    bool is_space = false;
};

}  // namespace ovix
