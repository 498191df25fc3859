// How reading mode sees a block's content: inline elements are not units of their own but
// their content is, so a flow is its inline leaves (text, inline blocks, `br`, `wbr`) and the
// block-level children that interrupt them, in document order.
#pragma once

#include <string_view>

#include "layout/layout_context.h"

namespace ovix {

inline bool is_block_level(Display d) {
    return d == Display::Block || d == Display::Flex;
}

// Calls on_leaf(node) for each inline leaf below `node` and on_block(node, display) for each
// block-level child, walking into inline elements; hidden nodes are skipped.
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
            if (tag == "br" || tag == "wbr") {
                on_leaf(child);
            } else {
                // Bounded by the parser's depth cap.
                walk_reading_flow(ctx, child, on_leaf, on_block);
            }
        }
    }
}

}  // namespace ovix
