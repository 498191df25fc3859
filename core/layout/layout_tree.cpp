#include "layout/layout_tree.h"

namespace ovix {

BoxId push_box(LayoutTree& tree, BoxKind kind, NodeId node, NodeId style, BoxId parent) {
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
