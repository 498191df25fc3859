#include "layout/block_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "layout/flex_layout.h"
#include "layout/line_filling.h"
#include "layout/reading_inline.h"
#include "layout/reading_list.h"
#include "layout/reading_used_box.h"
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

// Reading mode: inline elements are not units of their own but their content is, so the
// run is the inline leaves below them; a block inside an inline element ends the run
// before it, as in CSS.
class ReadingFlow {
  public:
    ReadingFlow(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                const ComputedStyle& style, NodeId node)
        : ctx_(ctx),
          tree_(tree),
          box_(box),
          cx_(cx),
          py_(cy),
          cw_(cw),
          style_(style),
          numbering_(ctx, node) {}

    float run(NodeId node) {
        visit_children(node);
        flush();
        return height_;
    }

  private:
    void visit_children(NodeId node) {
        for (NodeId child : ctx_.doc.nodes.children(node)) {
            if (ctx_.is_hidden(child)) continue;
            const NodeKind kind = ctx_.doc.nodes.kind(child);
            if (kind == NodeKind::Text) {
                leaves_.push_back(child);
                continue;
            }
            if (kind != NodeKind::Element) continue;
            const Display display = ctx_.style(child).display;
            if (is_block_level(display)) {
                flush();
                collapse_with_previous(ctx_.style(child).margin[kTop]);
                const BoxId child_box = push_box(tree_, BoxKind::Block, child, box_);
                add(layout_block(ctx_, tree_, child, child_box, cx_, py_, cw_));
                previous_bottom_ = ctx_.style(child).margin[kBottom];
                if (display == Display::Block && is_list_item(ctx_, child))
                    place_list_marker(ctx_, tree_, child, child_box, numbering_.next(ctx_, child));
            } else if (display == Display::InlineBlock) {
                leaves_.push_back(child);
            } else {
                const std::string_view tag = tag_name(ctx_.doc, child);
                if (tag == "br" || tag == "wbr") {
                    leaves_.push_back(child);
                } else {
                    // Bounded by the parser's depth cap.
                    visit_children(child);
                }
            }
        }
    }

    void flush() {
        if (leaves_.empty()) return;
        const float h = layout_reading_run(ctx_, tree_, box_, cx_, py_, cw_, leaves_, style_);
        add(h);
        // Lines between two blocks keep their margins apart; white space alone makes none.
        if (h > 0) previous_bottom_.reset();
        leaves_.clear();
    }

    // Adjoining vertical margins of siblings collapse into one, as CSS 2.1 has it: the larger
    // of the positive ones plus the most negative of the negative ones. The next block starts
    // that much higher than the two margins added up.
    void collapse_with_previous(float top) {
        if (!previous_bottom_) return;
        const float bottom = *previous_bottom_;
        const float positive = std::max({bottom, top, 0.0f});
        const float negative = std::min({bottom, top, 0.0f});
        const float overlap = bottom + top - (positive + negative);
        if (std::isfinite(overlap)) {
            py_ -= overlap;
            height_ -= overlap;
        }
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
    // The bottom margin of the block just placed, while nothing has come after it.
    std::optional<float> previous_bottom_;
    LargeVector<NodeId> leaves_;
    ListNumbering numbering_;
};

}  // namespace

float layout_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x, float y,
                   float available) {
    if (ctx.is_hidden(node)) return 0;
    const ComputedStyle& s = ctx.style(node);

    const UsedBox used = ctx.reading ? used_reading_block_box(s, x, y, available)
                                     : used_block_box(s, x, y, available);
    {
        LayoutBox& b = tree.boxes[box];
        b.x = used.x;
        b.y = used.y;
        b.w = used.width;
    }

    const float cx = used.content_x;
    const float cy = used.content_y;
    const float cw = used.content_width;
    const float ch = s.display == Display::Flex ? layout_flex(ctx, tree, box, cx, cy, cw, s)
                     : ctx.reading
                         ? ReadingFlow(ctx, tree, box, cx, cy, cw, s, node).run(node)
                         : layout_block_flow(ctx, tree, node, box, cx, cy, cw, s.text_align);

    // Exact mode's blocks ignore `height` on purpose: only the content and min-height set it.
    const float bh = ctx.reading ? used_reading_block_height(s, ch) : used_block_height(s, ch);
    tree.boxes[box].h = bh;
    return s.margin[kTop] + bh + s.margin[kBottom];
}

}  // namespace ovix
