#include <algorithm>
#include <string_view>
#include <utility>

#include <cassert>
#include "layout/text_measure.h"
#include "render/link_regions.h"

namespace ovix {

namespace {

// The nearest anchor of every node, and how many anchors there are; empty when there are
// none. Every parent is made before its children, so one pass in id order sees each
// parent's anchor first, and no node before the first anchor has one.
LargeVector<NodeId> nearest_anchors(const Document& doc, std::size_t& anchor_count) {
    LargeVector<NodeId> anchors;
    anchor_count = 0;
    for (NodeId id = 0; id < doc.nodes.size(); ++id) {
        if (tag_name(doc, id) == "a") {
            if (anchors.empty()) anchors.assign(doc.nodes.size(), kNoNode);
            anchors[id] = id;
            ++anchor_count;
        } else if (id != doc.root && !anchors.empty()) {
            anchors[id] = anchors[doc.nodes[id].parent];
        }
    }
    return anchors;
}

struct Rect {
    float left, top, right, bottom;
};

void emit(LinkRegions& links, const Document& doc, NodeId anchor, const Rect& r) {
    const std::optional<std::string_view> href = get_attr(doc, anchor, "href");
    if (!href || !(r.right > r.left) || !(r.bottom > r.top)) return;
    links.push_back({std::string(*href), r.left, r.top, r.right - r.left, r.bottom - r.top});
}

// Reading mode: a link broken over lines gets a region on each line, covering its runs
// there, so that the space between its parts is no target.
LinkRegions reading_link_regions(const LayoutTree& tree, const Document& doc,
                                 const StyleTable& styles, const LargeVector<NodeId>& anchors) {
    LinkRegions links;
    for (const LayoutBox& box : tree.boxes) {
        switch (box.kind) {
            case BoxKind::Root:
            case BoxKind::Marker:
                break;
            case BoxKind::InlinePart: {
                // A padded link's part on a line is a target as a whole, not only its text.
                const NodeId anchor = anchors[box.node];
                if (anchor != kNoNode && anchors[tree.boxes[box.parent].node] != anchor)
                    emit(links, doc, anchor, {box.x, box.y, box.x + box.w, box.y + box.h});
                break;
            }
            case BoxKind::Block: {
                // The outermost block inside a link covers the blocks within it.
                const NodeId anchor = anchors[box.node];
                const NodeId outer = tree.boxes[box.parent].node;
                if (box.child_count != 0 && anchor != kNoNode && anchors[outer] != anchor)
                    emit(links, doc, anchor, {box.x, box.y, box.x + box.w, box.y + box.h});
                break;
            }
            case BoxKind::InlineBlock:
                if (anchors[box.node] != kNoNode)
                    emit(links, doc, anchors[box.node],
                         {box.x, box.y, box.x + box.w, box.y + box.h});
                break;
            case BoxKind::Line: {
                NodeId open = kNoNode;  // the anchor of the region being extended
                Rect rect{};
                // A line inside a block within a link is covered by that block's region.
                const NodeId covered = anchors[tree.boxes[box.parent].node];
                for (const TextFragment& f : tree.fragments_of(box)) {
                    const NodeId anchor = anchors[f.node] == covered ? kNoNode : anchors[f.node];
                    if (anchor != open && open != kNoNode) emit(links, doc, open, rect);
                    if (anchor == kNoNode) {
                        open = kNoNode;
                        continue;
                    }
                    const float size = styles[f.node].font_size;
                    const Rect r{f.x, box.baseline - kAscent * size,
                                 f.x + fragment_width(tree, doc, styles, f),
                                 box.baseline + kDescent * size};
                    if (anchor == open) {
                        rect.left = std::min(rect.left, r.left);
                        rect.top = std::min(rect.top, r.top);
                        rect.right = std::max(rect.right, r.right);
                        rect.bottom = std::max(rect.bottom, r.bottom);
                    } else {
                        rect = r;
                        open = anchor;
                    }
                }
                if (open != kNoNode) emit(links, doc, open, rect);
                break;
            }
        }
    }
    return links;
}

}  // namespace

LinkRegions collect_link_regions(const LayoutTree& tree, const Document& doc,
                                 const StyleTable& styles) {
    assert(check_layout_arena(tree, doc, styles));
    std::size_t anchor_count = 0;
    const LargeVector<NodeId> anchors = nearest_anchors(doc, anchor_count);
    if (anchor_count == 0) return {};
    if (tree.reading) return reading_link_regions(tree, doc, styles, anchors);
    // Merged rectangles in order of each anchor's first appearance.
    LargeVector<NodeId> order;
    LargeVector<Rect> rects;
    order.reserve(anchor_count);
    rects.reserve(anchor_count);
    LargeVector<std::uint32_t> slot(doc.nodes.size(), UINT32_MAX);
    const auto add = [&](NodeId node, Rect r) {
        if (anchors[node] == kNoNode) return;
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
            case BoxKind::Marker:
            case BoxKind::InlinePart:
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
                    if (anchors[f.node] == kNoNode) continue;
                    const float size = styles[f.node].font_size;
                    const float width = fragment_width(tree, doc, styles, f);
                    add(f.node, {f.x, box.baseline - kAscent * size, f.x + width,
                                 box.baseline + kDescent * size});
                }
                break;
        }
    }

    LinkRegions links;
    links.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::optional<std::string_view> href = get_attr(doc, order[i], "href");
        const Rect& r = rects[i];
        if (!href || !(r.right > r.left) || !(r.bottom > r.top)) continue;
        links.push_back({std::string(*href), r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return links;
}

}  // namespace ovix
