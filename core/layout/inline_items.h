// The units of an inline run before line breaking.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "layout/layout_context.h"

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

// Width of an atomic inline box: its px width, otherwise the image default.
float inline_block_width(const ComputedStyle& s);
float inline_block_height(const ComputedStyle& s);

// Cuts a run (node ids in document order) into items; text nodes split at
// every change of character class.
std::vector<InlineItem> build_inline_items(const LayoutContext& ctx, std::span<const NodeId> run);

}  // namespace ovix
