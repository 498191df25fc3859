#include <algorithm>
#include <string_view>
#include <utility>

#include "html/html_parser.h"
#include "render/link_regions.h"

namespace ovix {

namespace {

// The nearest anchor of every node reachable from the root, in one pre-order
// pass, so that looking one up per fragment costs nothing.
std::vector<NodeId> nearest_anchors(const Document& doc) {
    std::vector<NodeId> anchors(doc.nodes.size(), kNoNode);
    if (doc.root >= doc.nodes.size()) return anchors;
    // A parsed document creates every node after its parent: one pass in id order.
    bool parents_first = doc.root == 0;
    for (NodeId id = 0; parents_first && id < doc.nodes.size(); ++id) {
        const NodeId parent = doc.nodes[id].parent;
        if (id != 0 && parent >= id) {
            parents_first = false;
        } else {
            const bool is_anchor = tag_name(doc, id) == "a";
            anchors[id] = is_anchor ? id : id == 0 ? kNoNode : anchors[parent];
        }
    }
    if (parents_first) return anchors;
    anchors.assign(doc.nodes.size(), kNoNode);
    // Each entry: a node and the nearest anchor above it.
    std::vector<std::pair<NodeId, NodeId>> stack{{doc.root, kNoNode}};
    std::vector<bool> seen(doc.nodes.size(), false);
    while (!stack.empty()) {
        const auto [id, above] = stack.back();
        stack.pop_back();
        if (id >= doc.nodes.size() || seen[id]) continue;
        seen[id] = true;
        anchors[id] = tag_name(doc, id) == "a" ? id : above;
        for (NodeId child : doc.nodes[id].children) stack.emplace_back(child, anchors[id]);
    }
    return anchors;
}

struct Rect {
    float left, top, right, bottom;
};

}  // namespace

std::vector<LinkRegion> collect_link_regions(const LayoutTree& tree, const Document& doc,
                                             const StyleTable& styles) {
    const std::vector<NodeId> anchors = nearest_anchors(doc);
    // Merged rectangles in order of each anchor's first appearance.
    std::vector<NodeId> order;
    std::vector<Rect> rects;
    std::vector<std::uint32_t> slot(doc.nodes.size(), UINT32_MAX);
    const auto add = [&](NodeId node, Rect r) {
        if (node >= anchors.size() || anchors[node] == kNoNode) return;
        const NodeId anchor = anchors[node];
        if (slot[anchor] == UINT32_MAX) {
            slot[anchor] = static_cast<std::uint32_t>(rects.size());
            order.push_back(anchor);
            rects.push_back(r);
            return;
        }
        Rect& m = rects[slot[anchor]];
        m.left = std::min(m.left, r.left);
        m.top = std::min(m.top, r.top);
        m.right = std::max(m.right, r.right);
        m.bottom = std::max(m.bottom, r.bottom);
    };

    for (const LayoutBox& box : tree.boxes) {
        switch (box.kind) {
            case BoxKind::Root:
                break;
            case BoxKind::Block:
                if (box.child_count != 0)
                    add(box.node, {box.x, box.y, box.x + box.w, box.y + box.h});
                break;
            case BoxKind::InlineBlock:
                add(box.node, {box.x, box.y, box.x + box.w, box.y + box.h});
                break;
            case BoxKind::Line:
                for (const TextFragment& f : tree.fragments_of(box)) {
                    if (f.node >= styles.size() || f.node >= anchors.size() ||
                        anchors[f.node] == kNoNode)
                        continue;
                    const float size = styles[f.node].font_size;
                    const float width = fragment_width(doc, styles, f);
                    add(f.node,
                        {f.x, box.baseline - 0.8f * size, f.x + width, box.baseline + 0.2f * size});
                }
                break;
        }
    }

    std::vector<LinkRegion> links;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::optional<std::string_view> href = get_attr(doc, order[i], "href");
        const Rect& r = rects[i];
        if (!href || !(r.right > r.left) || !(r.bottom > r.top)) continue;
        links.push_back({std::string(*href), r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return links;
}

}  // namespace ovix
