#include "layout/block_layout.h"

#include <vector>

#include "layout/flex_layout.h"
#include "layout/line_filling.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

float content_width(const ComputedStyle& s, float available) {
    if (const auto width = definite_width(s.width, available)) return *width;
    const float rest = available - s.margin[kRight] - s.margin[kLeft] - s.padding[kRight] -
                       s.padding[kLeft] - s.border_width[kRight] - s.border_width[kLeft];
    return larger(rest, 0.0f);
}

bool is_block_level(Display d) {
    return d == Display::Block || d == Display::Flex;
}

// Stacks the children of `node`: block-level children get boxes of their own,
// every other stretch of children forms one inline run. Returns the height.
float layout_block_flow(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float cx,
                        float cy, float cw, TextAlign align) {
    float py = cy;
    float height = 0;
    std::vector<NodeId> run;
    const auto flush_run = [&] {
        if (run.empty()) return;
        const float h = layout_inline_run(ctx, tree, box, cx, py, cw, run, align);
        py += h;
        height += h;
        run.clear();
    };
    for (NodeId child : ctx.doc.nodes[node].children) {
        if (ctx.is_hidden(child)) continue;
        const Node& c = ctx.doc.nodes[child];
        if (c.kind == NodeKind::Text) {
            if (!trim_white_space(c.text).empty()) run.push_back(child);
        } else if (c.kind == NodeKind::Element && is_block_level(ctx.style(child).display)) {
            flush_run();
            const BoxId child_box = push_box(tree, BoxKind::Block, child, box);
            const float h = layout_block(ctx, tree, child, child_box, cx, py, cw);
            py += h;
            height += h;
        } else {
            run.push_back(child);
        }
    }
    flush_run();
    return height;
}

}  // namespace

float layout_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x, float y,
                   float available) {
    if (ctx.is_hidden(node)) return 0;
    const ComputedStyle& s = ctx.style(node);

    const float cw = smaller(s.max_width, larger(s.min_width, content_width(s, available)));
    const float bw =
        s.border_width[kRight] + s.padding[kRight] + cw + s.padding[kLeft] + s.border_width[kLeft];

    float ml = s.margin[kLeft];
    if (s.margin_auto[kRight] && s.margin_auto[kLeft] && s.display != Display::Flex) {
        ml = larger(available - bw, 0.0f) * 0.5f;
    }

    {
        LayoutBox& b = tree.boxes[box];
        b.x = x + ml;
        b.y = y + s.margin[kTop];
        b.w = bw;
    }

    const float cx = x + ml + s.border_width[kLeft] + s.padding[kLeft];
    const float cy = y + s.margin[kTop] + s.border_width[kTop] + s.padding[kTop];

    const float ch = s.display == Display::Flex
                         ? layout_flex(ctx, tree, box, cx, cy, cw, s)
                         : layout_block_flow(ctx, tree, node, box, cx, cy, cw, s.text_align);

    // Blocks ignore `height` on purpose: only the content and min-height set it.
    float bh =
        s.padding[kBottom] + s.border_width[kBottom] + s.padding[kTop] + s.border_width[kTop] + ch;
    bh = larger(bh, s.min_height);

    tree.boxes[box].h = bh;
    return s.margin[kTop] + bh + s.margin[kBottom];
}

}  // namespace ovix
