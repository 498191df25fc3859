/*
 * Builds the node arena by appending: records, attributes and names each go to the end of their
 * own list. A node's attributes run from its first_attr to the next node's, so they must be added
 * before another node is. Child lists do not exist until finish() derives them from the parent
 * links and moves the document out. records_in_range() checks the same layout from the reading
 * side.
 */
#include "html/document_builder.h"

namespace ovix {

using document_detail::NodeRecord;
using document_detail::Slice;
using document_detail::StoredAttr;

namespace {

// Offsets and lengths are stored in 32 bits, so both must stay below 4 GiB to survive the casts.
Slice slice(std::size_t begin, std::size_t length) {
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length)};
}

}  // namespace

DocumentBuilder::DocumentBuilder() = default;

DocumentBuilder::DocumentBuilder(std::string_view source, bool copy) {
    NodeTable& nodes = doc_.nodes;
    if (copy) {
        // The copy sits at offset 0, so offsets into source stay valid, and text that copy_text
        // appends later lands behind it.
        nodes.own_text_.assign(source);
    } else {
        nodes.borrowed_ = true;
        nodes.borrowed_text_ = source;
    }
}

// An entry is an index into name_slices_. Interning "div" and then "p" in an empty table gives
// entries 0 and 1 with slices {0, 3} and {3, 1}; a second "div" gets 0 again.
std::uint32_t DocumentBuilder::intern_name(std::string_view name) {
    if (const auto it = name_entries_.find(name); it != name_entries_.end()) return it->second;
    NodeTable& nodes = doc_.nodes;
    const auto entry = static_cast<std::uint32_t>(nodes.name_slices_.size());
    nodes.name_slices_.push_back(slice(nodes.names_.size(), name.size()));
    nodes.names_.append(name);
    name_entries_.emplace(std::string(name), entry);
    return entry;
}

std::uint32_t DocumentBuilder::find_name(std::string_view name) const {
    const auto it = name_entries_.find(name);
    return it == name_entries_.end() ? kNoName : it->second;
}

// The view points into names_, so interning a new name may invalidate it.
std::string_view DocumentBuilder::name(std::uint32_t entry) const {
    const Slice s = doc_.nodes.name_slices_[entry];
    return std::string_view(doc_.nodes.names_).substr(s.begin, s.length);
}

NodeId DocumentBuilder::add_node(NodeId parent, NodeKind kind, Slice text) {
    NodeTable& nodes = doc_.nodes;
    const auto id = static_cast<NodeId>(nodes.records_.size());
    NodeRecord& r = nodes.records_.emplace_back();
    r.parent = parent;
    r.kind = kind;
    r.text = text;
    // None of this node's attributes exist yet, so the list's current size is where they will
    // start.
    r.first_attr = static_cast<std::uint32_t>(nodes.attrs_.size());
    return id;
}

Slice DocumentBuilder::copy_text(std::string_view text) {
    std::string& own = doc_.nodes.own_text_;
    const Slice s = slice(own.size(), text.size());
    own.append(text);
    return s;
}

NodeId DocumentBuilder::add_element(NodeId parent, std::uint32_t name) {
    return add_node(parent, NodeKind::Element, {name, 0});
}

void DocumentBuilder::add_attribute_slice(std::uint32_t name, std::size_t begin,
                                          std::size_t length) {
    doc_.nodes.attrs_.push_back({name, slice(begin, length)});
}

void DocumentBuilder::add_attribute(std::uint32_t name, std::string_view value) {
    doc_.nodes.attrs_.push_back({name, copy_text(value)});
}

NodeId DocumentBuilder::add_text_slice(NodeId parent, std::size_t begin, std::size_t length) {
    return add_node(parent, NodeKind::Text, slice(begin, length));
}

NodeId DocumentBuilder::add_element(NodeId parent, std::string_view name,
                                    std::span<const Attr> attrs) {
    const NodeId id = add_element(parent, intern_name(name));
    for (const Attr& a : attrs) {
        const std::uint32_t entry = intern_name(a.name);
        doc_.nodes.attrs_.push_back({entry, copy_text(a.value)});
    }
    return id;
}

NodeId DocumentBuilder::add_text(NodeId parent, std::string_view text) {
    return add_node(parent, NodeKind::Text, copy_text(text));
}

Document DocumentBuilder::finish() {
    NodeTable& nodes = doc_.nodes;
    const std::size_t n = nodes.records_.size();
    // Count each node's children into its first_child, turn the counts into the ends of
    // the stretches, then fill from the last node down, which leaves every first_child at
    // the start of its stretch and the children of each node in id (creation) order.
    for (NodeRecord& r : nodes.records_) r.first_child = 0;
    // The test against n leaves out a node whose parent is kNoNode; it belongs to no child list.
    std::size_t with_parent = 0;
    for (const NodeRecord& r : nodes.records_) {
        if (r.parent < n) {
            ++nodes.records_[r.parent].first_child;
            ++with_parent;
        }
    }
    // With parents none, 0, 0, 2 the counts are 2, 0, 1, 0 and the ends 2, 2, 3, 3. The fill then
    // yields the id list 1, 2, 3 and the starts 0, 2, 2, 3.
    std::uint32_t end = 0;
    for (NodeRecord& r : nodes.records_) {
        end += r.first_child;
        r.first_child = end;
    }
    nodes.child_ids_.resize(with_parent);
    for (std::size_t i = n; i-- > 0;) {
        const NodeId parent = nodes.records_[i].parent;
        if (parent < n) nodes.child_ids_[--nodes.records_[parent].first_child] = NodeId(i);
    }
    // The name table leaves with the document while name_entries_ keeps its old entries, so
    // finish() must be the last call on a builder.
    return std::move(doc_);
}

}  // namespace ovix

namespace ovix {

bool NodeTable::records_in_range() const {
    const std::size_t text_size = borrowed_ ? borrowed_text_.size() : own_text_.size();
    const auto inside = [](Slice s, std::size_t size) {
        // Subtracting avoids the 32-bit wrap that begin + length could have, and the first test
        // keeps the difference from going below zero.
        return s.begin <= size && s.length <= size - s.begin;
    };
    for (const Slice name : name_slices_)
        if (!inside(name, names_.size())) return false;
    for (const StoredAttr& a : attrs_)
        if (a.name >= name_slices_.size() || !inside(a.value, text_size)) return false;
    if (records_.empty()) return true;
    // The loop compares each start just with the next one, so the first has to be pinned to 0 for
    // the stretches to cover both lists without a gap.
    if (records_[0].first_child != 0 || records_[0].first_attr != 0) return false;
    for (std::size_t id = 0; id < records_.size(); ++id) {
        const NodeRecord& r = records_[id];
        // A node's children and attributes run up to where the next node's start.
        const bool last = id + 1 == records_.size();
        const std::size_t child_end = last ? child_ids_.size() : records_[id + 1].first_child;
        const std::size_t attr_end = last ? attrs_.size() : records_[id + 1].first_attr;
        if (child_end < r.first_child || child_end > child_ids_.size()) return false;
        if (attr_end < r.first_attr || attr_end > attrs_.size()) return false;
        if (r.kind != NodeKind::Element && attr_end != r.first_attr) return false;
        if (r.kind == NodeKind::Element && r.text.begin >= name_slices_.size()) return false;
        if (r.kind == NodeKind::Text && !inside(r.text, text_size)) return false;
    }
    return true;
}

}  // namespace ovix
