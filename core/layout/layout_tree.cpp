#include "layout/layout_tree.h"

namespace ovix {

namespace {

// Room for the boxes still to come, judged by how far through the document the
// box for `progress` (a node id) is; at least an eighth more.
void make_room(LayoutTree& tree, NodeId progress) {
    std::vector<LayoutBox>& boxes = tree.boxes;
    const std::size_t size = boxes.size();
    const std::size_t least = size + size / 8 + 16;
    const std::size_t most = 2 * size + 16;
    std::size_t want = most;
    if (progress < tree.node_count) {
        const double projected =
            static_cast<double>(size) * static_cast<double>(tree.node_count) / (progress + 1.0);
        want = static_cast<std::size_t>(projected * 1.05) + 16;
        // Beyond double only on a fair sample: one right-sized step touches less fresh
        // memory than several doublings.
        if (want > most && progress < tree.node_count / 32) want = most;
    }
    boxes.reserve(want < least ? least : want);
}

}  // namespace

BoxId push_box(LayoutTree& tree, BoxKind kind, NodeId node, NodeId style, BoxId parent) {
    if (tree.boxes.size() == tree.boxes.capacity()) {
        const NodeId progress = node != kNoNode              ? node
                                : parent < tree.boxes.size() ? tree.boxes[parent].node
                                                             : kNoNode;
        make_room(tree, progress);
    }
    const auto id = static_cast<BoxId>(tree.boxes.size());
    LayoutBox box;
    box.kind = kind;
    box.node = node;
    box.style = style;
    box.parent = parent;
    tree.boxes.push_back(std::move(box));
    if (parent != kNoBox) tree.boxes[parent].children.push_back(id);
    return id;
}

}  // namespace ovix
