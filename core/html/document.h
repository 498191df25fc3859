// The parsed page: one node arena in which a node's id is its index.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovix {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

enum class NodeKind : std::uint8_t { Element, Text, Comment, Doctype };

struct Attr {
    std::string name;  // lower case
    std::string value; // as written
};

struct Node {
    NodeKind kind = NodeKind::Element;
    // Element: the lower-case tag name; Text: the text as read; empty otherwise.
    std::string text;
    std::vector<NodeId> children;
    std::vector<Attr> attrs;
    NodeId parent = kNoNode;
};

struct Document {
    std::vector<Node> nodes;
    std::string title;
    NodeId root = 0;
};

inline constexpr NodeId kHtmlNode = 0;
inline constexpr NodeId kHeadNode = 1;
inline constexpr NodeId kBodyNode = 2;

// Elements deeper than this are attached at this depth instead, so every
// recursive walk of the engine stays bounded.
inline constexpr std::size_t kMaxTreeDepth = 512;

}  // namespace ovix
