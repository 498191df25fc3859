#include "layout/intrinsic_width.h"

#include "layout/text_measure.h"

namespace ovix {

std::vector<float> compute_intrinsic_widths(const Document& doc,
                                            const std::vector<ComputedStyle>& styles,
                                            const std::vector<bool>& hidden) {
    const std::size_t n = doc.nodes.size();
    std::vector<float> widths(n, 0.0f);
    if (doc.root >= n) return widths;

    // Reverse pre-order visits every node after all of its descendants, so one
    // pass sums each subtree exactly once, in child order.
    std::vector<NodeId> order;
    order.reserve(n);
    std::vector<NodeId> stack{doc.root};
    std::vector<bool> seen(n, false);
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        if (id >= n || seen[id]) continue;
        seen[id] = true;
        order.push_back(id);
        const auto& children = doc.nodes[id].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }

    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const NodeId id = *it;
        const float font_size = styles[id].font_size;
        float total = 0;
        for (NodeId child : doc.nodes[id].children) {
            if (child >= n || (child < hidden.size() && hidden[child])) continue;
            const Node& c = doc.nodes[child];
            if (c.kind == NodeKind::Text) {
                total += measure_text(c.text, font_size);
            } else if (c.kind == NodeKind::Element) {
                total += widths[child];
            }
        }
        widths[id] = total;
    }
    return widths;
}

float intrinsic_width(const LayoutContext& ctx, NodeId node) {
    if (node >= ctx.intrinsic.size()) return 0.0f;
    if (ctx.intrinsic_known[node]) return ctx.intrinsic[node];
    // Recursion is bounded by the parser's depth cap.
    const std::size_t n = ctx.doc.nodes.size();
    const float font_size = ctx.styles[node].font_size;
    float total = 0;
    for (NodeId child : ctx.doc.nodes[node].children) {
        if (child >= n || ctx.is_hidden(child)) continue;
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
