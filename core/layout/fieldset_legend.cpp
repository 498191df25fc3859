#include "layout/fieldset_legend.h"

namespace ovix {

namespace {

// The right edge of what the boxes [from, to) paint: text, inline blocks, blocks.
float content_right(const LayoutContext& ctx, const LayoutTree& tree, BoxId from, BoxId to) {
    float right = 0;
    for (BoxId j = from; j < to; ++j) {
        const LayoutBox& b = tree.boxes[j];
        if (b.kind != BoxKind::Line) {
            right = larger(right, b.x + b.w);
            continue;
        }
        for (const TextFragment& f : tree.fragments_of(b))
            right = larger(right, f.x + fragment_width(tree, ctx.doc, ctx.styles, f));
    }
    return right;
}

}  // namespace

BoxId fieldset_legend(const LayoutTree& tree, const Document& doc, BoxId box) {
    const BoxId next = box + 1;
    if (next >= tree.boxes.size()) return kNoBox;
    const LayoutBox& b = tree.boxes[next];
    if (b.kind != BoxKind::Block || b.parent != box || tag_name(doc, b.node) != "legend" ||
        tag_name(doc, tree.boxes[box].node) != "fieldset")
        return kNoBox;
    return next;
}

float raise_fieldset_legend(const LayoutContext& ctx, LayoutTree& tree, BoxId box) {
    const BoxId legend = fieldset_legend(tree, ctx.doc, box);
    if (legend == kNoBox) return 0;
    // The legend's descendants follow it; the first box after them is the rest of the content.
    const auto end = static_cast<BoxId>(tree.boxes.size());
    BoxId after = legend + 1;
    while (after < end && tree.boxes[after].parent >= legend) ++after;
    const ComputedStyle& fs = ctx.style(tree.boxes[box].node);
    const ComputedStyle& ls = ctx.style(tree.boxes[legend].node);
    const float border = fs.border_width[kTop];
    const float legend_h = tree.boxes[legend].h;
    const float right = content_right(ctx, tree, legend + 1, after);
    LayoutBox& l = tree.boxes[legend];
    const float content_left = l.x + ls.padding[kLeft] + ls.border_width[kLeft];
    l.w = smaller(l.w,
                  larger(right, content_left) - l.x + ls.padding[kRight] + ls.border_width[kRight]);
    // A legend taller than the border starts at the border's top; a shorter one is centred on it.
    const float legend_top = tree.boxes[box].y + larger((border - legend_h) * 0.5f, 0.0f);
    shift_boxes(tree, legend, after, legend_top - l.y);
    const float saved = smaller(legend_h, border);
    shift_boxes(tree, after, end, -saved);
    return saved;
}

}  // namespace ovix
