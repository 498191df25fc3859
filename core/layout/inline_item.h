// One unit of an inline run before line breaking.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "html/document.h"

namespace ovix {

enum class InlineItemKind : std::uint8_t { Text, InlineElement, InlineBlock };

struct InlineItem {
    InlineItemKind kind = InlineItemKind::Text;
    NodeId node = kNoNode;    // the text node or the element; also its style index
    std::uint32_t begin = 0;  // Text: byte slice of the node's text
    std::uint32_t length = 0;
    std::optional<std::string_view> src;  // InlineBlock: the "src" attribute
    float width = 0;
    bool is_space = false;
};

}  // namespace ovix
