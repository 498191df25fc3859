// What gets painted for the box list, emitted command by command to a sink, so that
// the display list and the streamed result document come from one walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/fieldset_legend.h"
#include "layout/layout_context.h"
#include "layout/layout_tree.h"
#include "layout/list_marker.h"
#include "layout/text_measure.h"
#include "render/control_paint.h"
#include "render/paint_borders.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// The fields of one text command. The views point into the document and the
// styles and are valid only during the sink call.
struct TextPaint {
    float x = 0;
    float y = 0;  // baseline
    float size = 0;
    Color color;
    std::uint16_t weight = 400;
    std::string_view family;
    std::string_view text;
    bool underline = false;
    std::uint8_t align = 0;
    // The style record the style fields come from (StyleTable::style_id); runs with the
    // same one have the same size, colour, weight, family, underline and align.
    // kNoNode: unknown.
    std::uint32_t style = kNoNode;
};

// Whether two text commands share their style part: the fields set_text_style sets, listed
// here once for everything that compares styles (a missed field would merge two styles).
inline bool same_text_style(const TextPaint& a, const TextPaint& b) {
    return a.size == b.size && a.color == b.color && a.weight == b.weight &&
           a.underline == b.underline && a.align == b.align && a.family == b.family;
}

inline std::uint8_t align_code(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return 0;
        case TextAlign::Center:
            return 1;
        case TextAlign::Right:
        case TextAlign::Justify:
            return 2;
    }
    return 0;
}

// The style fields of `t` for the computed style `s`, whose style record is `style`.
inline void set_text_style(TextPaint& t, const ComputedStyle& s, std::uint32_t style) {
    t.size = s.font_size;
    t.color = s.color;
    t.weight = s.font_weight;
    t.family = s.font_family;
    t.underline = s.underline;
    t.align = align_code(s.text_align);
    t.style = style;
}

// What a Block box paints: its background, then its border (reading mode's side by side, or
// as one outline where `hairline` allows it and the border is one).
template <class Sink>
void paint_block(const LayoutBox& box, const StyleTable& styles, Sink& sink, bool hairline = true) {
    const ComputedStyle& s = styles[box.node];
    if (s.background) sink.bg(box.x, box.y, box.w, box.h, *s.background, s.border_radius);
    if (has_side_borders(s)) {
        if (!hairline || !paint_hairline_border(box.x, box.y, box.w, box.h, s, sink))
            paint_side_borders(box.x, box.y, box.w, box.h, s, sink);
        return;
    }
    const Sides& bw = s.border_width;
    if (bw[kTop] > 0 || bw[kRight] > 0 || bw[kBottom] > 0 || bw[kLeft] > 0)
        sink.border(box.x, box.y, box.w, box.h, s.border_color, bw);
}

// What the Block box tree.boxes[i] paints; in reading mode a fieldset's top border runs
// through the middle of its legend and leaves it out.
template <class Sink>
void paint_block_box(const LayoutTree& tree, BoxId i, const Document& doc, const StyleTable& styles,
                     Sink& sink) {
    const LayoutBox& box = tree.boxes[i];
    const BoxId legend = tree.reading ? fieldset_legend(tree, doc, i) : kNoBox;
    if (legend == kNoBox) {
        paint_block(box, styles, sink);
        return;
    }
    const LayoutBox& l = tree.boxes[legend];
    const ComputedStyle& s = styles[box.node];
    const float drop = larger((l.h - s.border_width[kTop]) * 0.5f, 0.0f);
    const float y = box.y + drop;
    const float h = box.h - drop;
    if (s.background) sink.bg(box.x, y, box.w, h, *s.background, s.border_radius);
    if (has_side_borders(s))
        paint_side_borders(box.x, y, box.w, h, s, sink, {.gap_from = l.x, .gap_to = l.x + l.w});
}

// What a form control paints inside its box: a checkbox's or radio's frame and mark, or
// its lines of text (a style part of their own: a placeholder is grey).
template <class Sink>
void paint_control(const LayoutBox& box, const StyleTable& styles, const ControlPaint& control,
                   Sink& sink) {
    if (control.toggle) {
        constexpr Color kFrame{118, 118, 118};
        constexpr Color kInside{255, 255, 255};
        const float radius = control.round ? box.w * 0.5f : 2.0f;
        sink.bg(box.x, box.y, box.w, box.h, kFrame, radius);
        sink.bg(box.x + 1, box.y + 1, box.w - 2, box.h - 2, kInside, larger(radius - 1, 0.0f));
        if (control.checked) {
            const float inset = box.w * 0.25f;
            sink.bg(box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 2 * inset,
                    control.color, control.round ? radius - inset : 1.0f);
        }
        return;
    }
    TextPaint t;
    set_text_style(t, styles[box.node], kNoNode);
    t.color = control.color;
    t.align = 0;
    for (const ControlTextLine& line : control.lines) {
        t.x = line.x;
        t.y = line.baseline;
        t.text = line.text;
        sink.text(t);
    }
    if (control.arrow && box.w >= 16) {
        // Rows of 7, 5, 3 and 1 pixels, 6 px in from the right.
        const float centre = box.x + box.w - 9.5f;
        const float top = box.y + box.h * 0.5f - 2;
        for (int row = 0; row < 4; ++row) {
            const float half = 3.5f - static_cast<float>(row);
            sink.bg(centre - half, top + static_cast<float>(row), 2 * half, 1, control.color, 0);
        }
    }
}

// What an image that failed to load paints in its place: a grey frame, and inside it the
// start of its alt text that fits on one line, when the line's em box fits too.
template <class Sink>
void paint_alt_frame(const LayoutBox& box, const Document& doc, const StyleTable& styles,
                     Sink& sink) {
    const float b = kAltFrameBorder;
    if (box.w >= 2 * b && box.h >= 2 * b) {
        sink.bg(box.x, box.y, box.w, b, kAltFrameColor, 0);
        sink.bg(box.x + box.w - b, box.y + b, b, box.h - 2 * b, kAltFrameColor, 0);
        sink.bg(box.x, box.y + box.h - b, box.w, b, kAltFrameColor, 0);
        sink.bg(box.x, box.y + b, b, box.h - 2 * b, kAltFrameColor, 0);
    }
    const ComputedStyle& s = styles[box.node];
    const float line = s.line_height_px > 0 ? s.line_height_px : s.line_height * s.font_size;
    const float half_leading = std::max((line - s.font_size) * 0.5f, 0.0f);
    if (box.first_fragment == 0 || !(box.h - 2 * b >= half_leading + s.font_size)) return;
    TextPaint t;
    set_text_style(t, s, styles.style_id(box.node));
    t.x = box.x + b;
    t.y = box.y + b + half_leading + kAscent * s.font_size;
    t.text = fragment_source(doc, box.node).substr(0, box.first_fragment);
    sink.text(t);
}

// What an InlineBlock box paints: a form control in reading mode, else its image when it has
// an address, or in its place the alt frame of one that failed to load.
template <class Sink>
void paint_inline_block(const LayoutBox& box, const LayoutTree& tree, const Document& doc,
                        const StyleTable& styles, Sink& sink) {
    if (tree.reading) {
        if (const std::optional<ControlPaint> control = control_paint(box, tree, doc, styles)) {
            // The shell finds a control's frame by its strips along the box's edges.
            if (!control->toggle) paint_block(box, styles, sink, false);
            paint_control(box, styles, *control, sink);
            return;
        }
    }
    if (box.alt_frame) {
        paint_alt_frame(box, doc, styles, sink);
        return;
    }
    if (const auto src = box_source(doc, box)) sink.img(box.x, box.y, box.w, box.h, *src);
}

// What a Marker box paints: its item's marker, in the item's font.
template <class Sink>
void paint_marker(const LayoutBox& box, const StyleTable& styles, Sink& sink) {
    if (box.fragment_count == 0) return;
    const std::string text = list_marker_text(styles[box.node].list_style,
                                              static_cast<std::int32_t>(box.first_fragment));
    TextPaint t;
    set_text_style(t, styles[box.node], styles.style_id(box.node));
    t.x = box.x;
    t.y = box.baseline;
    t.text = text;
    sink.text(t);
}

// What one line's part of an inline element's box paints: its background, then its border,
// the left side only on the first part and the right only on the last, as browsers slice it.
template <class Sink>
void paint_inline_part(const LayoutBox& box, const StyleTable& styles, Sink& sink) {
    const ComputedStyle& s = styles[box.node];
    const bool left = (box.part_sides & kPartHasLeft) != 0;
    const bool right = (box.part_sides & kPartHasRight) != 0;
    if (s.background) {
        const Color c = *s.background;
        const float r = s.border_radius;
        if (left && right) {
            sink.bg(box.x, box.y, box.w, box.h, c, r);
        } else if (r > 0 && (left || right) && c.a == 255) {
            // Rounded on its own side only: a square half covers the corners of the cut side.
            sink.bg(box.x, box.y, box.w, box.h, c, r);
            const float half = box.w * 0.5f;
            sink.bg(left ? box.x + half : box.x, box.y, box.w - half, box.h, c, 0);
        } else {
            sink.bg(box.x, box.y, box.w, box.h, c, 0);
        }
    }
    if (!has_side_borders(s)) return;
    if (left && right && paint_hairline_border(box.x, box.y, box.w, box.h, s, sink)) return;
    paint_side_borders(box.x, box.y, box.w, box.h, s, sink, {.left = left, .right = right});
}

// Calls, in painting order, sink.bg(x, y, w, h, color, radius),
// sink.border(x, y, w, h, color, widths), sink.text(TextPaint) and
// sink.img(x, y, w, h, src).
template <class Sink>
void paint_boxes(const LayoutTree& tree, const Document& doc, const StyleTable& styles,
                 Sink& sink) {
    for (BoxId i = 0; i < tree.boxes.size(); ++i) {
        const LayoutBox& box = tree.boxes[i];
        switch (box.kind) {
            case BoxKind::Root:
                break;
            case BoxKind::Block:
                paint_block_box(tree, i, doc, styles, sink);
                break;
            case BoxKind::Line: {
                TextPaint t;
                for (const TextFragment& f : tree.fragments_of(box)) {
                    const std::uint32_t style = styles.style_id(f.node);
                    if (style != t.style) set_text_style(t, styles[f.node], style);
                    const std::string_view text = fragment_source(doc, f.node);
                    t.x = f.x;
                    t.y = box.baseline;
                    t.text = text.substr(f.begin, f.length);
                    sink.text(t);
                }
                break;
            }
            case BoxKind::InlineBlock:
                paint_inline_block(box, tree, doc, styles, sink);
                break;
            case BoxKind::Marker:
                paint_marker(box, styles, sink);
                break;
            case BoxKind::InlinePart:
                paint_inline_part(box, styles, sink);
                break;
        }
    }
}

}  // namespace ovix
