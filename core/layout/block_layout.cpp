#include "layout/block_layout.h"

#include <vector>

#include "layout/flex_layout.h"
#include "layout/line_filling.h"
#include "layout/used_box.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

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

    const UsedBox used = used_block_box(s, x, y, available);
    {
        LayoutBox& b = tree.boxes[box];
        b.x = used.x;
        b.y = used.y;
        b.w = used.width;
    }

    const float cx = used.content_x;
    const float cy = used.content_y;
    const float cw = used.content_width;
    const float ch = s.display == Display::Flex
                         ? layout_flex(ctx, tree, box, cx, cy, cw, s)
                         : layout_block_flow(ctx, tree, node, box, cx, cy, cw, s.text_align);

    // Blocks ignore `height` on purpose: only the content and min-height set it.
    const float bh = used_block_height(s, ch);
    tree.boxes[box].h = bh;
    return s.margin[kTop] + bh + s.margin[kBottom];
}

}  // namespace ovix
