/*
 * Grows the tree's box and fragment lists, moves boxes, and finds the text or image address behind
 * them. Both lists make room through one projection based on progress through the document. Boxes
 * refer to each other by id, so they survive a move of the list.
 */
#include "layout/layout_tree.h"

#include <optional>

#include "layout/reading_measure.h"
#include "layout/text_measure.h"
#include "memory/growth.h"

namespace ovix {

namespace {

// Room for the entries still to come in a list that grows with the document, judged by
// how far through the document `progress` (a node id) is.
template <class List>
void make_room(List& list, std::size_t node_count, NodeId progress) {
    const std::size_t size = list.size();
    std::optional<double> projected;
    // With 500 entries at node 99 of 1000, the projection is 500 * 1000 / 100 = 5000. An unknown
    // node count of 0 gives no projection.
    if (progress < node_count)
        projected = static_cast<double>(size) * static_cast<double>(node_count) / (progress + 1.0);
    // The last argument tells whether at least a 32nd of the document has been passed: for 3200
    // nodes, from node 100 on.
    list.reserve(grown_capacity(size, projected, progress >= node_count / 32));
}

// The node a box stands for, or for a line box, that of the box it sits in.
NodeId box_progress(const LayoutTree& tree, NodeId node, BoxId parent) {
    if (node != kNoNode) return node;
    return parent < tree.boxes.size() ? tree.boxes[parent].node : kNoNode;
}

}  // namespace

void shift_boxes(LayoutTree& tree, BoxId first, BoxId end, float dy) {
    if (dy == 0) return;
    for (BoxId id = first; id < end; ++id) {
        LayoutBox& b = tree.boxes[id];
        b.y += dy;
        // Moved for every kind, so callers need not tell boxes apart.
        b.baseline += dy;  // read by lines and markers only
    }
}

BoxId push_box(LayoutTree& tree, BoxKind kind, NodeId node, BoxId parent) {
    if (tree.boxes.size() == tree.boxes.capacity())
        make_room(tree.boxes, tree.node_count, box_progress(tree, node, parent));
    const auto id = static_cast<BoxId>(tree.boxes.size());
    LayoutBox& box = tree.boxes.emplace_back();
    box.kind = kind;
    box.node = node;
    box.parent = parent;
    // The current end of the fragment list, so fragments pushed next belong to this box if it is a
    // line.
    box.first_fragment = static_cast<std::uint32_t>(tree.fragments.size());
    if (parent != kNoBox) ++tree.boxes[parent].child_count;
    return id;
}

void reserve_fragments(LayoutTree& tree, std::size_t more, NodeId progress) {
    LargeVector<TextFragment>& list = tree.fragments;
    if (list.capacity() - list.size() >= more) return;
    make_room(list, tree.node_count, progress);
    // The projection may still fall short of the run, so the exact need is reserved as well.
    if (list.capacity() - list.size() < more) list.reserve(list.size() + more);
}

void push_fragment(LayoutTree& tree, BoxId line, const TextFragment& fragment) {
    if (tree.fragments.size() == tree.fragments.capacity())
        make_room(tree.fragments, tree.node_count, fragment.node);
    tree.fragments.push_back(fragment);
    // Only the count grows, so a line's fragments must be pushed before another line adds its own,
    // or its stretch would cover the wrong ones.
    ++tree.boxes[line].fragment_count;
}

std::string_view fragment_source(const Document& doc, NodeId node) {
    if (doc.nodes.kind(node) == NodeKind::Text) return doc.nodes[node].text;
    return get_attr(doc, node, "alt").value_or(std::string_view{});
}

float fragment_width(const LayoutTree& tree, const Document& doc, const StyleTable& styles,
                     const TextFragment& fragment) {
    // substr throws if begin lies past the end of the source; check_layout_arena tests for that.
    const std::string_view text =
        fragment_source(doc, fragment.node).substr(fragment.begin, fragment.length);
    // Must use the mode and grid the tree was laid out with, or the width would differ from the
    // one that placed the text.
    if (tree.reading)
        return reading_text_width(text, reading_font(styles[fragment.node], tree.grid));
    return measure_text(text, styles[fragment.node].font_size);
}

std::optional<std::string_view> box_source(const Document& doc, const LayoutBox& box) {
    if (box.kind != BoxKind::InlineBlock) return std::nullopt;
    return get_attr(doc, box.node, "src");
}

}  // namespace ovix
