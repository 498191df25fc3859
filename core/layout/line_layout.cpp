/*
 * Turns one already chosen stretch of inline items into a Line box with its text fragments and
 * inline block boxes. A first pass over the items finds the line's height, largest font size and
 * used width, which alignment and baseline need before anything is placed. A second pass moves a
 * pen from left to right, descending recursively into inline elements for their text.
 */
#include <string>

#include "layout/line_layout.h"
#include "layout/text_measure.h"
#include "unicode/unicode.h"

namespace ovix {

float layout_line(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                  float available, std::span<const InlineItem> items, TextAlign align) {
    float line_height = 0;
    float font_size = 0;
    float used = 0;
    for (const InlineItem& item : items) {
        const ComputedStyle& s = ctx.style(item.node);
        line_height = larger(line_height, s.line_height * s.font_size);
        // An inline block taller than the text stretches the line, so its box, placed at the
        // line's top, still fits.
        if (item.kind == InlineItemKind::InlineBlock) {
            line_height = larger(line_height, inline_block_height(s));
        }
        font_size = larger(font_size, s.font_size);
        used += item.width;
    }

    const BoxId line = push_box(tree, BoxKind::Line, kNoNode, parent);
    float pen = x + alignment_offset(align, available, used);
    // The largest font on the line sets one baseline for all items: with sizes 10 and 20 it lies
    // kAscent * 20 below y.
    const float baseline = y + kAscent * font_size;

    for (const InlineItem& item : items) {
        switch (item.kind) {
            case InlineItemKind::Text:
                push_fragment(tree, line, {item.node, item.begin, item.length, pen});
                pen += item.width;
                break;
            case InlineItemKind::InlineElement:
                // The item's width already is the element's intrinsic width.
                place_inline_text(ctx, tree, item.node, pen, baseline, line);
                pen += item.width;
                break;
            case InlineItemKind::InlineBlock: {
                const BoxId b = push_box(tree, BoxKind::InlineBlock, item.node, line);
                LayoutBox& box = tree.boxes[b];
                box.x = pen;
                box.y = y;
                box.w = item.width;
                box.h = inline_block_height(ctx.style(item.node));
                pen += item.width;
                break;
            }
        }
    }

    // Looked up by id after the loop, so no reference is held while inline blocks add boxes to the
    // tree.
    LayoutBox& box = tree.boxes[line];
    box.x = x;
    box.y = y;
    box.w = available;
    box.h = line_height;
    box.baseline = baseline;
    return line_height;
}

// The pen is passed by value, so a nested call's advance reaches its caller only through the
// returned width.
float place_inline_text(LayoutContext& ctx, LayoutTree& tree, NodeId node, float pen,
                        float baseline, BoxId line) {
    float total = 0;
    for (NodeId child : ctx.doc.nodes[node].children) {
        if (ctx.is_hidden(child)) continue;
        const Node& c = ctx.doc.nodes[child];
        float w = 0;
        if (c.kind == NodeKind::Text) {
            // Blank text adds neither fragment nor width; other text is measured and placed
            // untrimmed, outer spaces included.
            if (trim_white_space(c.text).empty()) continue;
            w = measure_text(c.text, ctx.style(child).font_size);
            push_fragment(tree, line, {child, 0, static_cast<std::uint32_t>(c.text.size()), pen});
        } else if (c.kind == NodeKind::Element) {
            w = place_inline_text(ctx, tree, child, pen, baseline, line);
        } else {
            continue;
        }
        pen += w;
        total += w;
    }
    return total;
}

}  // namespace ovix
