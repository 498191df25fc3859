/*
 * Adds up text widths depth first through a node's visible subtree and stores the result of each
 * node it visits, so asking again costs one lookup. Reading mode leaves the measuring to
 * reading_intrinsic_width but keeps its results in the same lists.
 */
#include "layout/intrinsic_width.h"

#include "layout/reading_intrinsic.h"
#include "layout/text_measure.h"

namespace ovix {

float intrinsic_width(LayoutContext& ctx, NodeId node) {
    // The empty flag list stands for both lists, so they must be sized together, one entry per
    // node.
    if (ctx.intrinsic_known.empty()) {
        // Made on first use: most pages never ask.
        ctx.intrinsic.assign(ctx.doc.nodes.size(), 0.0f);
        ctx.intrinsic_known.assign(ctx.doc.nodes.size(), false);
    }
    if (ctx.intrinsic_known[node]) return ctx.intrinsic[node];
    if (ctx.reading) {
        ctx.intrinsic[node] = reading_intrinsic_width(ctx, node);
        ctx.intrinsic_known[node] = true;
        return ctx.intrinsic[node];
    }
    // Recursion is bounded by the parser's depth cap.
    const float font_size = ctx.styles[node].font_size;
    float total = 0;
    for (NodeId child : ctx.doc.nodes[node].children) {
        if (ctx.is_hidden(child)) continue;
        const Node& c = ctx.doc.nodes[child];
        if (c.kind == NodeKind::Text) {
            total += measure_text(c.text, font_size);
        } else if (c.kind == NodeKind::Element) {
            total += intrinsic_width(ctx, child);
        }
    }
    ctx.intrinsic[node] = total;
    ctx.intrinsic_known[node] = true;
    return total;
}

}  // namespace ovix
