#include "layout/reading_inline.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "layout/inline_items.h"
#include "layout/reading_atoms.h"
#include "layout/reading_replaced.h"
#include "layout/text_measure.h"

namespace ovix {

namespace {

using Kind = ReadingAtomKind;

// How far a line reaches above and below its baseline; either may be negative where a
// line-height is smaller than the font.
struct LineExtent {
    float above = -std::numeric_limits<float>::max();
    float below = -std::numeric_limits<float>::max();

    // Text of a style: its line-height split evenly around the glyphs' em box.
    void add_text(const ComputedStyle& s) {
        const float line = s.line_height_px > 0 ? s.line_height_px : s.line_height * s.font_size;
        const float half_leading = (line - s.font_size) * 0.5f;
        above = larger(above, kAscent * s.font_size + half_leading);
        below = larger(below, kDescent * s.font_size + half_leading);
    }
};

// Whether an inline element's box paints anything of its own.
bool paints_inline_box(const ComputedStyle& s) {
    const Sides& b = s.border_width;
    return s.background.has_value() || b[kTop] > 0 || b[kRight] > 0 || b[kBottom] > 0 ||
           b[kLeft] > 0;
}

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

class LineSetter {
  public:
    LineSetter(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float available,
               const ComputedStyle& block, std::span<const ReadingAtom> atoms)
        : ctx_(ctx),
          tree_(tree),
          parent_(parent),
          x_(x),
          available_(available),
          block_(block),
          atoms_(atoms) {}

    // Places atoms [begin, end) as one line with its top at y; returns its height.
    float place(std::size_t begin, std::size_t end, float y, bool last) {
        std::size_t content_end = end;
        while (content_end > begin && (atoms_[content_end - 1].kind == Kind::Break ||
                                       (atoms_[content_end - 1].kind == Kind::Space &&
                                        atoms_[content_end - 1].collapsible)))
            --content_end;
        // Collapsible spaces after the inline boxes that start the line go as at its start.
        std::size_t lead_end = begin;
        while (lead_end < content_end &&
               (atoms_[lead_end].kind == Kind::Open ||
                (atoms_[lead_end].kind == Kind::Space && atoms_[lead_end].collapsible)))
            ++lead_end;
        const auto dropped = [&](std::size_t i) {
            return i >= content_end || (i < lead_end && atoms_[i].kind == Kind::Space);
        };
        bool forced = false;  // a br ends the line (the ends of inline boxes may follow it)
        for (std::size_t i = end; i > begin; --i) {
            if (atoms_[i - 1].kind == Kind::Close) continue;
            forced = atoms_[i - 1].kind == Kind::Break;
            break;
        }

        LineExtent extent;
        extent.add_text(block_);  // the strut
        float used = 0;
        std::size_t spaces = 0;
        std::size_t joints = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const ReadingAtom& a = atoms_[i];
            if (a.kind == Kind::Box) {
                const InlineBoxPlace place = reading_inline_block_place(ctx_, a.node);
                extent.above = larger(extent.above, place.above);
                extent.below = larger(extent.below, place.below);
            } else {
                // Text, and an inline box's own strut.
                extent.add_text(ctx_.style(a.node));
            }
            if (dropped(i)) continue;
            used += a.width;
            if (a.kind == Kind::Space) ++spaces;
            if (i > begin && a.break_before) ++joints;
        }

        // Justified lines stretch their spaces, or where there are none (Chinese text), the
        // joints between characters; the last line and a line a br ends stay as they are.
        const TextAlign align = block_.text_align;
        float space_extra = 0;
        float joint_extra = 0;
        if (align == TextAlign::Justify && !last && !forced && used < available_) {
            if (spaces > 0) {
                space_extra = (available_ - used) / static_cast<float>(spaces);
            } else if (joints > 0) {
                joint_extra = (available_ - used) / static_cast<float>(joints);
            }
        }

        const float height = extent.above + extent.below;
        const float baseline = y + extent.above;

        // Where each atom starts, and the parts of inline boxes on this line.
        pens_.resize(end - begin);
        parts_.clear();
        open_parts_.clear();
        float pen = x_ + alignment_offset(align, available_, used);
        for (const NodeId node : carried_) {
            open_parts_.push_back(parts_.size());
            parts_.push_back({node, pen, pen, 0});
        }
        for (std::size_t i = begin; i < end; ++i) {
            const ReadingAtom& a = atoms_[i];
            pens_[i - begin] = pen;
            if (dropped(i)) continue;
            if (i > begin && a.break_before && joint_extra > 0) {
                pen += joint_extra;
                pens_[i - begin] = pen;
            }
            if (a.kind == Kind::Open) {
                const float margin = a.edge ? finite_or_zero(ctx_.style(a.node).margin[kLeft]) : 0;
                open_parts_.push_back(parts_.size());
                parts_.push_back(
                    {a.node, pen + margin, pen + margin, a.edge ? kPartHasLeft : std::uint8_t{0}});
                carried_.push_back(a.node);
            } else if (a.kind == Kind::Close && !open_parts_.empty()) {
                const float margin = a.edge ? finite_or_zero(ctx_.style(a.node).margin[kRight]) : 0;
                InlinePart& part = parts_[open_parts_.back()];
                part.right = pen + a.width - margin;
                if (a.edge) part.sides |= kPartHasRight;
                open_parts_.pop_back();
                carried_.pop_back();
            }
            pen += a.width;
            if (a.kind == Kind::Space) pen += space_extra;
        }
        for (const std::size_t open : open_parts_) parts_[open].right = pen;
        // Painted before the line's text, outer boxes before the ones inside them.
        for (const InlinePart& part : parts_) push_part(part, baseline);

        const BoxId line = push_box(tree_, BoxKind::Line, kNoNode, parent_);
        bool can_extend = false;  // the last fragment may take the next atom's text
        for (std::size_t i = begin; i < content_end; ++i) {
            const ReadingAtom& a = atoms_[i];
            if (dropped(i)) continue;
            if (i > begin && a.break_before && joint_extra > 0) can_extend = false;
            const float at = pens_[i - begin];
            switch (a.kind) {
                case Kind::Word:
                case Kind::Space: {
                    const bool paints = a.kind == Kind::Word || a.painted_as_is;
                    if (a.kind == Kind::Space && space_extra > 0) {
                        can_extend = false;
                        break;
                    }
                    TextFragment* last_fragment =
                        tree_.boxes[line].fragment_count > 0 ? &tree_.fragments.back() : nullptr;
                    if (paints && can_extend && last_fragment->node == a.node &&
                        last_fragment->begin + last_fragment->length == a.begin) {
                        last_fragment->length += a.length;
                    } else if (a.kind == Kind::Word) {
                        push_fragment(tree_, line, {a.node, a.begin, a.length, at});
                        can_extend = true;
                    } else {
                        can_extend = false;
                    }
                    break;
                }
                case Kind::Box: {
                    const InlineBoxPlace place = reading_inline_block_place(ctx_, a.node);
                    const BoxId b = push_box(tree_, BoxKind::InlineBlock, a.node, line);
                    LayoutBox& box = tree_.boxes[b];
                    box.x = at + place.left;
                    box.y = baseline - place.above + place.top;
                    box.w = place.border_box.width;
                    box.h = place.border_box.height;
                    mark_alt_frame(ctx_, box);
                    can_extend = false;
                    break;
                }
                case Kind::Open:
                case Kind::Close:
                    can_extend = can_extend && a.width == 0;
                    break;
                case Kind::Break:
                    break;
            }
        }
        LayoutBox& box = tree_.boxes[line];
        box.x = x_;
        box.y = y;
        box.w = available_;
        box.h = height;
        box.baseline = baseline;
        return height;
    }

    // Atoms [begin, end) make no line, but inline boxes may start or end among them.
    void pass_over(std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (atoms_[i].kind == Kind::Open) carried_.push_back(atoms_[i].node);
            if (atoms_[i].kind == Kind::Close && !carried_.empty()) carried_.pop_back();
        }
    }

  private:
    struct InlinePart {
        NodeId node;
        float left;  // border box
        float right;
        std::uint8_t sides;
    };

    // A part's border box: across its content, and down from its font's ascent to its descent
    // with the vertical padding and borders around them, whatever the line's height.
    void push_part(const InlinePart& part, float baseline) {
        const ComputedStyle& s = ctx_.style(part.node);
        if (!paints_inline_box(s)) return;
        if (part.sides == 0 && !(part.right > part.left)) return;
        const float above = finite_or_zero(s.padding[kTop]) + s.border_width[kTop];
        const float below = finite_or_zero(s.padding[kBottom]) + s.border_width[kBottom];
        const BoxId id = push_box(tree_, BoxKind::InlinePart, part.node, parent_);
        LayoutBox& box = tree_.boxes[id];
        box.x = part.left;
        box.w = larger(part.right - part.left, 0.0f);
        box.y = baseline - kAscent * s.font_size - above;
        box.h = larger((kAscent + kDescent) * s.font_size + above + below, 0.0f);
        box.baseline = baseline;
        box.part_sides = part.sides;
    }

    LayoutContext& ctx_;
    LayoutTree& tree_;
    BoxId parent_;
    float x_;
    float available_;
    const ComputedStyle& block_;
    std::span<const ReadingAtom> atoms_;
    // The inline boxes open where the next line starts, outermost first.
    std::vector<NodeId> carried_;
    // Scratch of one line: its atoms' pens, its parts and the indices of those still open.
    std::vector<float> pens_;
    std::vector<InlinePart> parts_;
    std::vector<std::size_t> open_parts_;
};

}  // namespace

float layout_reading_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                         float available, std::span<const NodeId> leaves,
                         const ComputedStyle& block) {
    LargeVector<ReadingAtom>& atoms = ctx.reading_atoms;
    const std::optional<float> outer_base = ctx.percent_base;
    ctx.percent_base = available;
    build_reading_atoms(ctx, leaves, atoms);
    LineSetter setter(ctx, tree, parent, x, available, block, atoms);

    // Lines as stretches [begin, end) of atoms: each ends at the last opportunity before the
    // atom that would not fit, or, with none, at the first one after it (the word overflows).
    struct Line {
        std::size_t begin, end;
        bool shown;  // a stretch of collapsed spaces and empty inline boxes makes no line
    };
    LargeVector<Line> lines;
    std::size_t begin = 0;
    std::size_t last_opportunity = 0;  // 0: none on this line yet
    float width = 0;
    bool overflowing = false;
    bool has_content = false;  // more than collapsed spaces and empty inline boxes
    bool leading = true;       // nothing but the starts of inline boxes yet
    std::size_t last_shown = 0;
    const auto end_line = [&](std::size_t end) {
        const bool shown = has_content || (end > begin && atoms[end - 1].kind == Kind::Break);
        if (shown) last_shown = lines.size();
        if (shown || end > begin) lines.push_back({begin, end, shown});
        begin = end;
        last_opportunity = 0;
        width = 0;
        overflowing = false;
        has_content = false;
        leading = true;
    };
    // Collapsible spaces at a line's start (after any inline boxes' starts) take no room.
    const auto hangs_at_start = [&](const ReadingAtom& a, bool lead) {
        return lead && a.kind == Kind::Space && a.collapsible;
    };
    const auto is_content = [](const ReadingAtom& a) {
        if (a.kind == Kind::Space) return !a.collapsible;
        if (a.kind == Kind::Open || a.kind == Kind::Close) return a.width != 0;
        return true;
    };
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const ReadingAtom& a = atoms[i];
        if (a.kind == Kind::Break) {
            // The ends of inline boxes right after a br stay on its line.
            std::size_t next = i + 1;
            while (next < atoms.size() && atoms[next].kind == Kind::Close) ++next;
            has_content = true;
            end_line(next);
            i = next - 1;
            continue;
        }
        if (hangs_at_start(a, leading)) {
            if (begin == i) begin = i + 1;
            continue;
        }
        if (a.kind != Kind::Open) leading = false;
        if (a.break_before && i > begin) {
            if (overflowing) {
                end_line(i);
                leading = a.kind == Kind::Open;
            } else {
                last_opportunity = i;
            }
        }
        width += a.width;
        has_content = has_content || is_content(a);
        if (a.kind == Kind::Space || width <= available) continue;
        if (last_opportunity > begin) {
            const std::size_t moved = last_opportunity;
            end_line(moved);
            has_content = true;
            bool lead = true;
            for (std::size_t j = moved; j <= i; ++j) {
                if (hangs_at_start(atoms[j], lead)) continue;
                if (atoms[j].kind != Kind::Open) lead = false;
                width += atoms[j].width;
            }
            leading = lead;
        }
        overflowing = width > available;
    }
    end_line(atoms.size());

    float pen_y = y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].shown) {
            pen_y += setter.place(lines[i].begin, lines[i].end, pen_y, i == last_shown);
        } else {
            setter.pass_over(lines[i].begin, lines[i].end);
        }
    }
    ctx.percent_base = outer_base;
    return pen_y - y;
}

}  // namespace ovix
