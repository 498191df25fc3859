#include "layout/inline_items.h"

#include "layout/intrinsic_width.h"
#include "layout/text_measure.h"
#include "style/user_agent_style.h"

namespace ovix {

float inline_block_width(const ComputedStyle& s) {
    return s.width.unit == LengthUnit::Px ? s.width.value : kImageWidth;
}

float inline_block_height(const ComputedStyle& s) {
    return s.height.unit == LengthUnit::Px ? s.height.value : kImageHeight;
}

void build_inline_items(LayoutContext& ctx, std::span<const NodeId> run,
                        LargeVector<InlineItem>& items) {
    items.clear();
    // At most an item per text byte and per other node: reserved at once, so the list never
    // moves while it fills (a move holds the old and the new list at the same time); what is
    // never filled is never touched.
    std::size_t most = run.size();
    for (NodeId node : run) {
        if (ctx.doc.nodes.kind(node) == NodeKind::Text) most += ctx.doc.nodes[node].text.size();
    }
    items.reserve(most);
    for (NodeId node : run) {
        const Node& n = ctx.doc.nodes[node];
        const ComputedStyle& s = ctx.style(node);
        if (n.kind == NodeKind::Text) {
            append_text_items(n.text, s.font_size, node, items);
        } else if (n.kind == NodeKind::Element && s.display == Display::InlineBlock) {
            InlineItem& item = items.emplace_back();
            item.kind = InlineItemKind::InlineBlock;
            item.node = node;
            item.width = inline_block_width(s);
        } else {
            InlineItem& item = items.emplace_back();
            item.kind = InlineItemKind::InlineElement;
            item.node = node;
            item.width = intrinsic_width(ctx, node);
        }
    }
}

}  // namespace ovix
