// The flat list of positioned boxes of one render call.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "html/document.h"

namespace ovix {

using BoxId = std::uint32_t;
inline constexpr BoxId kNoBox = std::numeric_limits<BoxId>::max();

enum class BoxKind : std::uint8_t { Root, Block, Line, InlineBlock };

// A run of text on a line. The characters are a slice of the text node's
// text (`begin`, `length` in bytes), so no text is copied during layout.
struct TextFragment {
    NodeId node = kNoNode;  // the text node; also its style index
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    float x = 0;
    float y = 0;  // baseline
    float width = 0;
};

struct LayoutBox {
    BoxKind kind = BoxKind::Block;
    NodeId node = kNoNode;  // none for Line boxes
    BoxId parent = kNoBox;
    std::vector<BoxId> children;
    NodeId style = kNoNode;  // style index (= node id); none for Line boxes
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    std::vector<TextFragment> fragments;  // Line boxes only
    std::optional<std::string> src;       // InlineBlock boxes only
};

struct LayoutTree {
    std::vector<LayoutBox> boxes;
    // The document's node count, when known: boxes are made in document order, so
    // push_box grows `boxes` to the total its progress projects instead of doubling.
    std::size_t node_count = 0;
};

BoxId push_box(LayoutTree& tree, BoxKind kind, NodeId node, NodeId style, BoxId parent);

}  // namespace ovix
