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
                        LargeVector<InlineItem>& items, LargeVector<TextSegment>& segments) {
    items.clear();
    for (NodeId node : run) {
        const Node& n = ctx.doc.nodes[node];
        const ComputedStyle& s = ctx.style(node);
        if (n.kind == NodeKind::Text) {
            segments.clear();
            measure_segments(n.text, s.font_size, segments);
            for (const TextSegment& seg : segments) {
                InlineItem& item = items.emplace_back();
                item.kind = InlineItemKind::Text;
                item.node = node;
                item.begin = seg.begin;
                item.length = seg.length;
                item.width = seg.width;
                item.is_space = seg.is_space;
            }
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
