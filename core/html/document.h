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
    std::string name;   // lower case
    std::string value;  // as written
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

// Empty for non-element nodes.
inline std::string_view tag_name(const Document& doc, NodeId id) {
    const Node& n = doc.nodes[id];
    return n.kind == NodeKind::Element ? std::string_view(n.text) : std::string_view();
}

// Value of the first attribute named `name`; absent when there is none.
inline std::optional<std::string_view> get_attr(const Document& doc, NodeId id,
                                                std::string_view name) {
    for (const Attr& a : doc.nodes[id].attrs)
        if (a.name == name) return std::string_view(a.value);
    return std::nullopt;
}

// Whether `doc` holds what parse_html guarantees: html, head and body at 0, 1 and 2 and
// nowhere else; every other node's parent made before it and listing it exactly once,
// children in id order, none under a non-element, no node deeper than kMaxTreeDepth.
// Every stage after parsing relies on it and asserts it where it starts.
bool check_document_arena(const Document& doc);

// Visits every node in pre-order from the root, with an explicit stack so depth never
// matters: enter(id) before the node's children, leave(id) after them. The walk stops
// when enter returns false.
template <class Enter, class Leave>
void walk_tree(const Document& doc, Enter&& enter, Leave&& leave) {
    struct Frame {
        NodeId node;
        std::size_t next_child;
    };
    if (!enter(doc.root)) return;
    std::vector<Frame> stack{{doc.root, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::vector<NodeId>& children = doc.nodes[frame.node].children;
        if (frame.next_child == children.size()) {
            leave(frame.node);
            stack.pop_back();
            continue;
        }
        const NodeId child = children[frame.next_child++];
        if (!enter(child)) return;
        stack.push_back({child, 0});
    }
}

// walk_tree with nothing to do after a node's children.
template <class Enter>
void walk_tree(const Document& doc, Enter&& enter) {
    walk_tree(doc, enter, [](NodeId) {});
}

}  // namespace ovix
