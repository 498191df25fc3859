// The parsed page: one node arena in which a node's id is its index.
//
// The arena stores each node as a small record: texts and attribute values as slices of
// the document's text (the page itself, or the document's own copy of it), element and
// attribute names as entries of a table of lower-case names, and the children of every
// node as one stretch of a single id list. `nodes[id]` hands out a `Node`, a view of
// those parts that is valid while the document lives and is not changed.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "memory/large_block.h"

namespace ovix {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

enum class NodeKind : std::uint8_t { Element, Text, Comment, Doctype };

struct Attr {
    std::string_view name;   // lower case
    std::string_view value;  // as written
};

namespace document_detail {

// A slice of a document's text or of its name table.
struct Slice {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
};

struct StoredAttr {
    std::uint32_t name = 0;  // in the name table
    Slice value;
};

struct NodeRecord {
    NodeId parent = kNoNode;
    // Element: the name's entry in the name table (in `text.begin`); Text: its slice.
    Slice text;
    std::uint32_t first_child = 0;  // in the child id list
    std::uint32_t first_attr = 0;   // in the attribute list
    NodeKind kind = NodeKind::Element;
};

}  // namespace document_detail

// The attributes of one node, in source order, as views.
class AttrList {
  public:
    class iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Attr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Attr;

        iterator() = default;
        iterator(const AttrList* list, std::size_t index) : list_(list), index_(index) {}
        Attr operator*() const { return (*list_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        const AttrList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    AttrList() = default;
    AttrList(const document_detail::StoredAttr* attrs, std::size_t count, const char* text,
             const char* names, const document_detail::Slice* name_slices)
        : attrs_(attrs), count_(count), text_(text), names_(names), name_slices_(name_slices) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Attr operator[](std::size_t i) const {
        const document_detail::StoredAttr& a = attrs_[i];
        const document_detail::Slice name = name_slices_[a.name];
        return {std::string_view(names_ + name.begin, name.length),
                std::string_view(text_ + a.value.begin, a.value.length)};
    }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, count_); }

  private:
    const document_detail::StoredAttr* attrs_ = nullptr;
    std::size_t count_ = 0;
    const char* text_ = nullptr;
    const char* names_ = nullptr;
    const document_detail::Slice* name_slices_ = nullptr;
};

// One node as the stages read it.
struct Node {
    NodeKind kind = NodeKind::Element;
    // Element: the lower-case tag name; Text: the text as read; empty otherwise.
    std::string_view text;
    std::span<const NodeId> children;
    AttrList attrs;
    NodeId parent = kNoNode;
};

class DocumentBuilder;

// The node arena: `nodes[id]` is the node with that id.
class NodeTable {
  public:
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    Node operator[](NodeId id) const {
        const document_detail::NodeRecord& r = records_[id];
        const bool last = id + 1 == records_.size();
        Node node;
        node.kind = r.kind;
        node.parent = r.parent;
        if (r.kind == NodeKind::Element) {
            const document_detail::Slice name = name_slices_[r.text.begin];
            node.text = std::string_view(names_.data() + name.begin, name.length);
        } else if (r.kind == NodeKind::Text) {
            node.text = std::string_view(text_base() + r.text.begin, r.text.length);
        }
        const std::uint32_t child_end =
            last ? static_cast<std::uint32_t>(child_ids_.size()) : records_[id + 1].first_child;
        node.children =
            std::span<const NodeId>(child_ids_.data() + r.first_child, child_end - r.first_child);
        const std::uint32_t attr_end =
            last ? static_cast<std::uint32_t>(attrs_.size()) : records_[id + 1].first_attr;
        node.attrs = AttrList(attrs_.data() + r.first_attr, attr_end - r.first_attr, text_base(),
                              names_.data(), name_slices_.data());
        return node;
    }
    Node back() const { return (*this)[static_cast<NodeId>(size() - 1)]; }

    // The kind, the parent and the children alone, for the walks that need nothing else.
    NodeKind kind(NodeId id) const { return records_[id].kind; }
    NodeId parent(NodeId id) const { return records_[id].parent; }
    std::span<const NodeId> children(NodeId id) const {
        const std::uint32_t end = id + 1 == records_.size()
                                      ? static_cast<std::uint32_t>(child_ids_.size())
                                      : records_[id + 1].first_child;
        return std::span<const NodeId>(child_ids_.data() + records_[id].first_child,
                                       end - records_[id].first_child);
    }

    // Whether every record's slices and stretches lie inside the lists they refer to, so
    // that every view handed out is well formed.
    bool records_in_range() const;

  private:
    friend class DocumentBuilder;

    const char* text_base() const { return borrowed_ ? borrowed_text_.data() : own_text_.data(); }

    LargeVector<document_detail::NodeRecord> records_;
    LargeVector<NodeId> child_ids_;
    LargeVector<document_detail::StoredAttr> attrs_;
    // Element and attribute names, each once.
    std::string names_;
    std::vector<document_detail::Slice> name_slices_;
    // The text that text and value slices refer to: the page itself when borrowed.
    bool borrowed_ = false;
    std::string_view borrowed_text_;
    std::string own_text_;
};

struct Document {
    NodeTable nodes;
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
    return doc.nodes.kind(id) == NodeKind::Element ? doc.nodes[id].text : std::string_view();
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
        const std::span<const NodeId> children = doc.nodes.children(frame.node);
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
