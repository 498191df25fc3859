#include "layout/block_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "layout/fieldset_legend.h"
#include "layout/flex_layout.h"
#include "layout/line_filling.h"
#include "layout/reading_flow_walk.h"
#include "layout/reading_inline.h"
#include "layout/reading_list.h"
#include "layout/reading_replaced.h"
#include "layout/reading_used_box.h"
#include "layout/table_layout.h"
#include "layout/used_box.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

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

// Reading mode's vertical margins, as CSS 2.1 collapses them: adjoining margins of siblings,
// and of a block and its first or last child where no border, padding or content lies
// between, become one: the largest positive margin plus the most negative one.
class MarginSet {
  public:
    void add(float m) {
        if (!std::isfinite(m)) return;
        positive_ = std::max(positive_, m);
        negative_ = std::min(negative_, m);
    }
    float collapsed() const { return positive_ + negative_; }

  private:
    float positive_ = 0;
    float negative_ = 0;
};

// Whether a block's top margin adjoins its first child's: a block in a flow (not a flex
// container) with no top border or padding.
bool top_adjoins(const ComputedStyle& s) {
    return s.display == Display::Block && s.table_role == TableRole::None &&
           s.border_width[kTop] == 0 && s.padding[kTop] == 0;
}

// The same for the bottom margin and the last child's, which also needs the height to come
// from the content.
bool bottom_adjoins(const ComputedStyle& s) {
    return s.display == Display::Block && s.table_role == TableRole::None &&
           s.border_width[kBottom] == 0 && s.padding[kBottom] == 0 &&
           s.height.unit == LengthUnit::Auto && s.min_height <= 0 &&
           s.max_height == std::numeric_limits<float>::max();
}

// Whether a block's top and bottom margins adjoin, so that they collapse through it: a block in a
// flow with nothing inside (no lines, no boxes) and no height, border or padding.
bool collapses_through(const LayoutBox& box, const ComputedStyle& s) {
    return s.display == Display::Block && box.child_count == 0 && box.h == 0 && s.min_height <= 0 &&
           s.border_width[kTop] == 0 && s.padding[kTop] == 0 && s.border_width[kBottom] == 0 &&
           s.padding[kBottom] == 0;
}

// The first child of `node` that takes part in its flow, when it is a block; kNoNode when
// the flow starts with anything else (text that is not all collapsible white space, an
// inline box or element with content).
NodeId first_flow_block(const LayoutContext& ctx, NodeId node) {
    const bool keeps_spaces = ctx.style(node).white_space != WhiteSpace::Normal &&
                              ctx.style(node).white_space != WhiteSpace::NoWrap;
    for (NodeId child : ctx.doc.nodes.children(node)) {
        if (ctx.is_hidden(child)) continue;
        const NodeKind kind = ctx.doc.nodes.kind(child);
        if (kind == NodeKind::Text) {
            if (keeps_spaces || !trim_white_space(ctx.doc.nodes[child].text).empty())
                return kNoNode;
            continue;
        }
        if (kind != NodeKind::Element) continue;
        return is_block_level(ctx.style(child).display) ? child : kNoNode;
    }
    return kNoNode;
}

// The top margin of `node` with those of its first children it adjoins, collapsed.
float leading_margin(const LayoutContext& ctx, NodeId node) {
    MarginSet set;
    // Bounded by the parser's depth cap.
    for (NodeId n = node; n != kNoNode;) {
        const ComputedStyle& s = ctx.style(n);
        set.add(s.margin[kTop]);
        n = top_adjoins(s) ? first_flow_block(ctx, n) : kNoNode;
    }
    return set.collapsed();
}

// Reading mode: inline elements are not units of their own but their content is, so the
// run is the inline leaves below them; a block inside an inline element ends the run
// before it, as in CSS.
float layout_reading_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                           float y, float available, float top, bool first_absorbed, float& bottom);

class ReadingFlow {
  public:
    // `absorbed_first`: the top margin of the flow's first block was taken above this block;
    // `carries_last`: the last block's bottom margin goes out with this block's own.
    ReadingFlow(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                const ComputedStyle& style, NodeId node, bool absorbed_first, bool carries_last)
        : ctx_(ctx),
          tree_(tree),
          box_(box),
          cx_(cx),
          py_(cy),
          cw_(cw),
          style_(style),
          absorbed_child_(absorbed_first ? first_flow_block(ctx, node) : kNoNode),
          carries_last_(carries_last),
          numbering_(ctx, node) {}

    // The content height. A bottom margin that goes out with the block is in carried().
    float run(NodeId node) {
        visit_children(node);
        flush();
        if (pending_ && !carries_last_) {
            add(pending_->collapsed());
            pending_.reset();
        }
        return height_;
    }

    std::optional<float> carried() const {
        return pending_ ? std::optional<float>(pending_->collapsed()) : std::nullopt;
    }

  private:
    void visit_children(NodeId node) {
        walk_reading_flow(
            ctx_, node,
            [&](NodeId leaf) {
                if (leaf > skip_through_ || skip_through_ == kNoNode) leaves_.push_back(leaf);
            },
            [&](NodeId child, Display display) {
                if (skip_through_ != kNoNode && child <= skip_through_) return;
                flush();
                if (is_stray_table_part(ctx_.style(child))) {
                    place_anonymous_table(child);
                } else {
                    place_block(child, display);
                }
            });
    }

    // Rows, cells and row groups outside a table, with the parts and blank text after them,
    // go into one anonymous table; the walk then passes over them.
    void place_anonymous_table(NodeId first) {
        std::vector<NodeId> parts;
        const NodeId parent = ctx_.doc.nodes.parent(first);
        bool started = false;
        for (NodeId sibling : ctx_.doc.nodes.children(parent)) {
            if (sibling == first) started = true;
            if (!started) continue;
            if (ctx_.is_hidden(sibling)) continue;
            const NodeKind kind = ctx_.doc.nodes.kind(sibling);
            if (kind == NodeKind::Text) {
                if (!trim_white_space(ctx_.doc.nodes[sibling].text).empty()) break;
                continue;
            }
            if (kind != NodeKind::Element) continue;
            if (!is_stray_table_part(ctx_.style(sibling))) break;
            parts.push_back(sibling);
            skip_through_ = sibling;
        }
        const float gap = pending_ ? pending_->collapsed() : 0.0f;
        const float h =
            layout_anonymous_table(ctx_, tree_, box_, parts, cx_, py_ + gap, cw_, style_);
        add(gap + h);
        pending_ = MarginSet();
        started_ = true;
    }

    static bool is_stray_table_part(const ComputedStyle& s) {
        return s.table_role != TableRole::None && s.table_role != TableRole::Table;
    }

    // A block child, below the margins that collapse above it (none when an ancestor took
    // them); its bottom margin waits for what comes next.
    void place_block(NodeId child, Display display) {
        const ComputedStyle& s = ctx_.style(child);
        MarginSet above;
        if (child != absorbed_child_ || started_) {
            if (pending_) above = *pending_;
            above.add(leading_margin(ctx_, child));
        }
        const float top = above.collapsed();
        pending_.reset();
        started_ = true;
        const BoxId child_box = push_box(tree_, BoxKind::Block, child, box_);
        const bool list_item = display == Display::Block && is_list_item(ctx_, child);
        const BoxId marker =
            list_item ? reserve_list_marker(ctx_, tree_, child, child_box) : kNoBox;
        float bottom = 0;
        const float h = layout_reading_block(ctx_, tree_, child, child_box, cx_, py_, cw_, top,
                                             top_adjoins(s), bottom);
        if (collapses_through(tree_.boxes[child_box], s)) {
            // Its own margins adjoin: they and those around them become one, below it.
            above.add(bottom);
            pending_ = above;
        } else {
            add(h);
            pending_ = MarginSet();
            pending_->add(bottom);
        }
        if (list_item)
            place_list_marker(ctx_, tree_, child, child_box, marker, numbering_.next(ctx_, child));
    }

    // Lines end a block's margin: they go below it. White space alone makes no lines.
    void flush() {
        if (leaves_.empty()) return;
        const float gap = pending_ ? pending_->collapsed() : 0.0f;
        const float h = layout_reading_run(ctx_, tree_, box_, cx_, py_ + gap, cw_, leaves_, style_);
        if (h > 0) {
            add(gap + h);
            pending_.reset();
            started_ = true;
        }
        leaves_.clear();
    }

    void add(float h) {
        py_ += h;
        height_ += h;
    }

    LayoutContext& ctx_;
    LayoutTree& tree_;
    BoxId box_;
    float cx_;
    float py_;
    float cw_;
    const ComputedStyle& style_;
    float height_ = 0;
    // The first block, when its top margin was taken above this block.
    NodeId absorbed_child_;
    bool carries_last_;
    // Something took room in the flow.
    bool started_ = false;
    // The bottom margin of the block just placed (with the margins of the empty blocks after
    // it), while nothing has come after it.
    std::optional<MarginSet> pending_;
    LargeVector<NodeId> leaves_;
    ListNumbering numbering_;
    // The last part of an anonymous table placed: the walk skips what it took.
    NodeId skip_through_ = kNoNode;
};

// A block in a reading flow whose margin box starts at (x, y): `top` is its top margin (the
// margins that collapse above it, or 0 when an ancestor took them), `first_absorbed` says its
// first child's top margin is among them. Returns the height from y to its border bottom and
// sets `bottom` to its bottom margin, collapsed with its last child's where they adjoin.
float layout_reading_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                           float y, float available, float top, bool first_absorbed,
                           float& bottom) {
    const ComputedStyle& s = ctx.style(node);
    if (s.table_role == TableRole::Table) {
        bottom = s.margin[kBottom];
        return top + layout_reading_table(ctx, tree, node, box, x, y + top, available);
    }
    const std::optional<BlockImage> image = block_image(ctx, node, available);
    UsedBox used =
        image ? image->box(s, x, y, available) : used_reading_block_box(s, x, y, available);
    const float shift = top - s.margin[kTop];
    used.y += shift;
    used.content_y += shift;
    {
        LayoutBox& b = tree.boxes[box];
        b.x = used.x;
        b.y = used.y;
        b.w = used.width;
    }
    std::optional<float> carried;
    float ch = 0;
    if (image) {
        ch = image->place(ctx, tree, node, box, used);
    } else if (s.display == Display::Flex) {
        ch = layout_flex(ctx, tree, box, used.content_x, used.content_y, used.content_width, s);
    } else {
        ReadingFlow flow(ctx, tree, box, used.content_x, used.content_y, used.content_width, s,
                         node, first_absorbed && top_adjoins(s), bottom_adjoins(s));
        ch = flow.run(node);
        carried = flow.carried();
        ch -= raise_fieldset_legend(ctx, tree, box);
    }
    const float bh = used_reading_block_height(s, ch);
    tree.boxes[box].h = bh;
    MarginSet set;
    set.add(s.margin[kBottom]);
    if (carried) set.add(*carried);
    bottom = set.collapsed();
    return top + bh;
}

}  // namespace

float layout_reading_cell(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                          float width) {
    const ComputedStyle& s = ctx.style(node);
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    {
        LayoutBox& cell = tree.boxes[box];
        cell.x = x;
        cell.y = 0;
        cell.w = width;
    }
    const float cx = x + b[kLeft] + p[kLeft];
    const float cw = larger(width - b[kLeft] - p[kLeft] - b[kRight] - p[kRight], 0.0f);
    // A cell holds its children's margins, as the body does.
    ReadingFlow flow(ctx, tree, box, cx, b[kTop] + p[kTop], cw, s, node, false, false);
    const float ch = flow.run(node);
    // A cell's height is at least what its content needs.
    const float bh =
        larger(used_reading_block_height(s, ch), b[kTop] + p[kTop] + ch + p[kBottom] + b[kBottom]);
    tree.boxes[box].h = bh;
    return bh;
}

float layout_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x, float y,
                   float available) {
    if (ctx.is_hidden(node)) return 0;
    const ComputedStyle& s = ctx.style(node);
    if (ctx.reading) {
        // The body's margins collapse with its first and last children's, as in browsers
        // (the page itself holds them); flex items keep their children's margins inside.
        const bool page_body = node == kBodyNode;
        float bottom = 0;
        const float top = page_body ? leading_margin(ctx, node) : s.margin[kTop];
        const float h =
            layout_reading_block(ctx, tree, node, box, x, y, available, top, page_body, bottom);
        return h + bottom;
    }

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

    // Exact mode's blocks ignore `height` on purpose: only the content and min-height set it.
    const float bh = used_block_height(s, ch);
    tree.boxes[box].h = bh;
    return s.margin[kTop] + bh + s.margin[kBottom];
}

}  // namespace ovix
