#include "layout/inline_items.h"

#include "html/html_parser.h"
#include "layout/intrinsic_width.h"
#include "layout/text_measure.h"

namespace ovix {

float inline_block_width(const ComputedStyle& s) {
    return s.width.unit == LengthUnit::Px ? s.width.value : 120.0f;
}

float inline_block_height(const ComputedStyle& s) {
    return s.height.unit == LengthUnit::Px ? s.height.value : 90.0f;
}

std::vector<InlineItem> build_inline_items(const LayoutContext& ctx, std::span<const NodeId> run) {
    std::vector<InlineItem> items;
    std::vector<TextSegment> segments;
    for (NodeId node : run) {
        const Node& n = ctx.doc.nodes[node];
        const ComputedStyle& s = ctx.style(node);
        if (n.kind == NodeKind::Text) {
            segments.clear();
            split_segments(n.text, segments);
            const std::string_view text = n.text;
            for (const TextSegment& seg : segments) {
                InlineItem item;
                item.kind = InlineItemKind::Text;
                item.node = node;
                item.begin = seg.begin;
                item.length = seg.length;
                item.width = measure_text(text.substr(seg.begin, seg.length), s.font_size);
                item.is_space = seg.is_space;
                items.push_back(item);
            }
        } else if (n.kind == NodeKind::Element && s.display == Display::InlineBlock) {
            InlineItem item;
            item.kind = InlineItemKind::InlineBlock;
            item.node = node;
            item.src = get_attr(ctx.doc, node, "src");
            item.width = inline_block_width(s);
            items.push_back(item);
        } else {
            InlineItem item;
            item.kind = InlineItemKind::InlineElement;
            item.node = node;
            item.width = intrinsic_width(ctx, node);
            items.push_back(item);
        }
    }
    return items;
}

}  // namespace ovix
