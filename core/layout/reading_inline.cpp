#include "layout/reading_inline.h"

#include <limits>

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
        const bool forced = end > begin && atoms_[end - 1].kind == Kind::Break;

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
                extent.add_text(ctx_.style(a.node));
            }
            if (i >= content_end) continue;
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
        const BoxId line = push_box(tree_, BoxKind::Line, kNoNode, parent_);
        float pen = x_ + alignment_offset(align, available_, used);
        bool can_extend = false;  // the last fragment may take the next atom's text
        for (std::size_t i = begin; i < content_end; ++i) {
            const ReadingAtom& a = atoms_[i];
            if (i > begin && a.break_before && joint_extra > 0) {
                pen += joint_extra;
                can_extend = false;
            }
            switch (a.kind) {
                case Kind::Word:
                case Kind::Space: {
                    const bool paints = a.kind == Kind::Word || a.painted_as_is;
                    if (a.kind == Kind::Space && space_extra > 0) {
                        pen += a.width + space_extra;
                        can_extend = false;
                        break;
                    }
                    TextFragment* last_fragment =
                        tree_.boxes[line].fragment_count > 0 ? &tree_.fragments.back() : nullptr;
                    if (paints && can_extend && last_fragment->node == a.node &&
                        last_fragment->begin + last_fragment->length == a.begin) {
                        last_fragment->length += a.length;
                    } else if (a.kind == Kind::Word) {
                        push_fragment(tree_, line, {a.node, a.begin, a.length, pen});
                        can_extend = true;
                    } else {
                        can_extend = false;
                    }
                    pen += a.width;
                    break;
                }
                case Kind::Box: {
                    const InlineBoxPlace place = reading_inline_block_place(ctx_, a.node);
                    const BoxId b = push_box(tree_, BoxKind::InlineBlock, a.node, line);
                    LayoutBox& box = tree_.boxes[b];
                    box.x = pen + place.left;
                    box.y = baseline - place.above + place.top;
                    box.w = place.border_box.width;
                    box.h = place.border_box.height;
                    pen += a.width;
                    can_extend = false;
                    break;
                }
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

  private:
    LayoutContext& ctx_;
    LayoutTree& tree_;
    BoxId parent_;
    float x_;
    float available_;
    const ComputedStyle& block_;
    std::span<const ReadingAtom> atoms_;
};

}  // namespace

float layout_reading_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                         float available, std::span<const NodeId> leaves,
                         const ComputedStyle& block) {
    LargeVector<ReadingAtom>& atoms = ctx.reading_atoms;
    build_reading_atoms(ctx, leaves, atoms);
    LineSetter setter(ctx, tree, parent, x, available, block, atoms);

    // Lines as stretches [begin, end) of atoms: each ends at the last opportunity before the
    // atom that would not fit, or, with none, at the first one after it (the word overflows).
    struct Line {
        std::size_t begin, end;
    };
    LargeVector<Line> lines;
    std::size_t begin = 0;
    std::size_t last_opportunity = 0;  // 0: none on this line yet
    float width = 0;
    bool overflowing = false;
    bool has_content = false;  // more than collapsed spaces
    const auto end_line = [&](std::size_t end) {
        if (has_content || (end > begin && atoms[end - 1].kind == Kind::Break))
            lines.push_back({begin, end});
        begin = end;
        last_opportunity = 0;
        width = 0;
        overflowing = false;
        has_content = false;
    };
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const ReadingAtom& a = atoms[i];
        if (a.kind == Kind::Break) {
            has_content = true;
            end_line(i + 1);
            continue;
        }
        if (begin == i && a.kind == Kind::Space && a.collapsible) {
            begin = i + 1;
            continue;
        }
        if (a.break_before && i > begin) {
            if (overflowing) {
                end_line(i);
            } else {
                last_opportunity = i;
            }
        }
        width += a.width;
        has_content = has_content || !(a.kind == Kind::Space && a.collapsible);
        if (a.kind == Kind::Space || width <= available) continue;
        if (last_opportunity > begin) {
            const std::size_t moved = last_opportunity;
            end_line(moved);
            has_content = true;
            for (std::size_t j = moved; j <= i; ++j) width += atoms[j].width;
        }
        overflowing = width > available;
    }
    end_line(atoms.size());

    float pen_y = y;
    for (std::size_t i = 0; i < lines.size(); ++i)
        pen_y += setter.place(lines[i].begin, lines[i].end, pen_y, i + 1 == lines.size());
    return pen_y - y;
}

}  // namespace ovix
