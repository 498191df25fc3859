// How reading mode sees a block's content: inline elements are not units of their own but
// their content is, so a flow is its inline leaves (text, inline blocks, `br`, `wbr`) and the
// block-level children that interrupt them, in document order. An inline element with a box of
// its own to draw or make room for (background, border, padding, side margins) is a leaf where
// it starts and one where it ends, so that lines can draw it on each of their fragments.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/layout_context.h"

namespace ovix {

inline bool is_block_level(Display d) {
    return d == Display::Block || d == Display::Flex;
}

// Marks the leaf where an inline element with a box ends (the leaf where it starts is its
// plain id); node ids stay far below it.
inline constexpr NodeId kInlineEndLeaf = NodeId{1} << 31;

inline bool is_inline_end(NodeId leaf) {
    return (leaf & kInlineEndLeaf) != 0;
}
inline NodeId leaf_node(NodeId leaf) {
    return leaf & ~kInlineEndLeaf;
}

// Whether an inline element has something of its own to draw or to make room for.
inline bool has_inline_box(const ComputedStyle& s) {
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    return s.background.has_value() || b[kTop] > 0 || b[kRight] > 0 || b[kBottom] > 0 ||
           b[kLeft] > 0 || p[kTop] != 0 || p[kRight] != 0 || p[kBottom] != 0 || p[kLeft] != 0 ||
           s.margin[kRight] != 0 || s.margin[kLeft] != 0;
}

// Calls on_leaf(node) for each inline leaf below `node` (with the start and end leaves of inline
// elements with a box) and on_block(node, display) for each block-level child, walking into
// inline elements; hidden nodes are skipped.
template <typename OnLeaf, typename OnBlock>
void walk_reading_flow(const LayoutContext& ctx, NodeId node, OnLeaf&& on_leaf,
                       OnBlock&& on_block) {
    for (NodeId child : ctx.doc.nodes.children(node)) {
        if (ctx.is_hidden(child)) continue;
        const NodeKind kind = ctx.doc.nodes.kind(child);
        if (kind == NodeKind::Text) {
            on_leaf(child);
            continue;
        }
        if (kind != NodeKind::Element) continue;
        const Display display = ctx.style(child).display;
        if (is_block_level(display)) {
            on_block(child, display);
        } else if (display == Display::InlineBlock) {
            on_leaf(child);
        } else {
            const std::string_view tag = tag_name(ctx.doc, child);
            if (tag == "br" || tag == "wbr" || tag == "img") {
                on_leaf(child);
            } else {
                const bool boxed = has_inline_box(ctx.style(child));
                if (boxed) on_leaf(child);
                // Bounded by the parser's depth cap.
                walk_reading_flow(ctx, child, on_leaf, on_block);
                if (boxed) on_leaf(child | kInlineEndLeaf);
            }
        }
    }
}

}  // namespace ovix
