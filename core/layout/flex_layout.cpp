#include "layout/flex_layout.h"

#include <vector>

#include "layout/block_layout.h"
#include "layout/intrinsic_width.h"

namespace ovix {

namespace {

// An item's width before growing: its px or percentage width, otherwise its
// text width plus its horizontal padding.
float flex_basis(LayoutContext& ctx, NodeId item, float container_width) {
    const ComputedStyle& s = ctx.style(item);
    if (const auto width = definite_width(s.width, container_width)) return *width;
    return intrinsic_width(ctx, item) + s.padding[kRight] + s.padding[kLeft];
}

float layout_row(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                 const ComputedStyle& style, const std::vector<NodeId>& items) {
    const float n = static_cast<float>(items.size());
    const float gap = style.column_gap;

    std::vector<float> slots(items.size());
    float growing = 0;
    float fixed = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (ctx.style(items[i]).flex_grow > 0) {
            growing += 1;
        } else {
            slots[i] = flex_basis(ctx, items[i], cw);
            fixed += slots[i];
        }
    }
    const float free_width = larger(cw - fixed - (n - 1) * gap, 0.0f);
    const float share = free_width / larger(growing, 1.0f);
    float slot_sum = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (ctx.style(items[i]).flex_grow > 0) slots[i] = share;
        slot_sum += slots[i];
    }
    const float used = (n - 1) * gap + slot_sum;

    float pen = cx + alignment_offset(style.justify_content, cw, used);
    float row_height = 0;
    std::vector<BoxId> boxes(items.size());
    std::vector<float> heights(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        boxes[i] = push_box(tree, BoxKind::Block, items[i], box);
        heights[i] = layout_block(ctx, tree, items[i], boxes[i], pen, cy, slots[i]);
        row_height = larger(row_height, heights[i]);
        pen += slots[i] + gap;
    }

    if (style.align_items == FlexAlign::Center) {
        const auto end = static_cast<BoxId>(tree.boxes.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const BoxId next = i + 1 < items.size() ? boxes[i + 1] : end;
            const float dy = (row_height - heights[i]) * 0.5f;
            if (dy != 0) shift_boxes(tree, boxes[i], next, dy);
        }
    }
    return row_height;
}

float layout_column(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                    const ComputedStyle& style, const std::vector<NodeId>& items) {
    const float gap = style.row_gap;
    float pen = cy;
    float height = 0;
    for (NodeId item : items) {
        const BoxId item_box = push_box(tree, BoxKind::Block, item, box);
        const float h = layout_block(ctx, tree, item, item_box, cx, pen, cw);
        pen += h + gap;
        height += h + gap;
    }
    return larger(height - gap, 0.0f);
}

bool is_reading_flex_item(const LayoutContext& ctx, NodeId child) {
    const NodeKind kind = ctx.doc.nodes.kind(child);
    if (kind == NodeKind::Element) return true;
    if (kind != NodeKind::Text) return false;
    for (const char c : ctx.doc.nodes[child].text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return true;
    return false;
}

}  // namespace

float layout_flex(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                  const ComputedStyle& style) {
    const NodeId container = tree.boxes[box].node;
    // Every visible child is an item, text and comments too; a text item gets a block
    // box sized from its style but places no text, where browsers wrap the text in an
    // anonymous item and show it (core/README.md, deliberate differences).
    std::vector<NodeId> items;
    for (NodeId child : ctx.doc.nodes[container].children) {
        if (ctx.is_hidden(child)) continue;
        // Reading mode keeps the white space between tags, which CSS never makes an item;
        // nor a comment.
        if (ctx.reading && !is_reading_flex_item(ctx, child)) continue;
        items.push_back(child);
    }
    if (items.empty()) return 0;
    return style.flex_row ? layout_row(ctx, tree, box, cx, cy, cw, style, items)
                          : layout_column(ctx, tree, box, cx, cy, cw, style, items);
}

}  // namespace ovix
