// Reading mode's borders: each side in its own colour and style, drawn as filled rectangles
// (a solid side one, a dashed or dotted side a row of short ones).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "style/computed_style.h"

namespace ovix {

// Whether the style's borders are reading mode's (a side has a style); exact mode's never are.
inline bool has_side_borders(const ComputedStyle& s) {
    return std::any_of(s.border_style.begin(), s.border_style.end(),
                       [](BorderStyle b) { return b != BorderStyle::None; });
}

// A dashed or dotted side has at most this many pieces; a longer side gets longer pieces, so
// that what a box paints stays in proportion to the page.
inline constexpr std::size_t kMostBorderPieces = 256;

// Fills `length` along one axis from `start` with pieces of `piece` and gaps of `gap`, the
// first and last piece at the ends, calling fill(offset, piece length).
template <class Fill>
void fill_pattern(float start, float length, float piece, float gap, Fill&& fill) {
    if (!(length > 0) || !(piece > 0)) return;
    if (length <= piece) {
        fill(start, length);
        return;
    }
    const auto fitting = static_cast<std::size_t>(std::floor((length + gap) / (piece + gap)));
    const std::size_t count = std::clamp<std::size_t>(fitting, 1, kMostBorderPieces);
    if (count == 1) {
        fill(start + (length - piece) * 0.5f, piece);
        return;
    }
    // Past the cap the pieces and gaps grow together; otherwise the gaps take up the rest.
    if (count < fitting)
        piece = length * piece /
                (static_cast<float>(count) * piece + static_cast<float>(count - 1) * gap);
    const float spread =
        (length - static_cast<float>(count) * piece) / static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i)
        fill(start + static_cast<float>(i) * (piece + spread), piece);
}

inline float larger_of(float a, float b) {
    return a < b ? b : a;
}

// One side's rectangle (x, y, w, h) along its length: across for top and bottom.
template <class Sink>
void paint_border_side(float x, float y, float w, float h, bool across, BorderStyle style,
                       float thickness, Color color, Sink& sink) {
    if (!(w > 0) || !(h > 0) || color.a == 0) return;
    if (style == BorderStyle::Solid) {
        sink.bg(x, y, w, h, color, 0);
        return;
    }
    const float piece = style == BorderStyle::Dotted ? thickness : 3 * thickness;
    const float gap = piece;
    if (across) {
        fill_pattern(x, w, piece, gap,
                     [&](float at, float len) { sink.bg(at, y, len, h, color, 0); });
    } else {
        fill_pattern(y, h, piece, gap,
                     [&](float at, float len) { sink.bg(x, at, w, len, color, 0); });
    }
}

// The colour of a border whose four sides are one solid 1px line of one visible colour, the
// commonest border (every cell of a `border=1` table). Such a border goes out as one outline
// command instead of four rectangles: the shell strokes an outline 1px wide centred on its
// rectangle, so the rectangle half a pixel inside the box paints the same pixels.
inline std::optional<Color> hairline_border_color(const ComputedStyle& s) {
    const Color c = s.border_side_color[kTop].value_or(s.color);
    if (c.a == 0) return std::nullopt;
    for (const Side side : {kTop, kRight, kBottom, kLeft}) {
        if (s.border_style[side] != BorderStyle::Solid || s.border_width[side] != 1 ||
            s.border_side_color[side].value_or(s.color) != c)
            return std::nullopt;
    }
    return c;
}

// Paints a hairline border of a box at least 2px each way as one outline; false when the
// border is not one or the box is too small for it (its top and bottom would meet).
template <class Sink>
bool paint_hairline_border(float x, float y, float w, float h, const ComputedStyle& s, Sink& sink) {
    if (!(w >= 2) || !(h >= 2)) return false;
    const std::optional<Color> c = hairline_border_color(s);
    if (!c) return false;
    sink.border(x + 0.5f, y + 0.5f, w - 1, h - 1, *c, Sides{1, 1, 1, 1});
    return true;
}

// What a part of a box leaves out of its border: a side it lacks (an inline box's part on a
// line) and a stretch [gap_from, gap_to) of its top side (a fieldset's legend).
struct BorderCut {
    bool left = true;
    bool right = true;
    float gap_from = 0;
    float gap_to = 0;
};

// The four sides of a border box at (x, y, w, h): top and bottom across its whole width, left
// and right between them; `cut` leaves out what a part of a box lacks.
template <class Sink>
void paint_side_borders(float x, float y, float w, float h, const ComputedStyle& s, Sink& sink,
                        BorderCut cut = {}) {
    const Sides& bw = s.border_width;
    const auto color = [&](Side side) { return s.border_side_color[side].value_or(s.color); };
    const auto side = [&](Side which, float sx, float sy, float sw, float sh, bool across) {
        if (s.border_style[which] == BorderStyle::None || !(bw[which] > 0)) return;
        paint_border_side(sx, sy, sw, sh, across, s.border_style[which], bw[which], color(which),
                          sink);
    };
    const float inner_h = h - bw[kTop] - bw[kBottom];
    if (cut.gap_to > cut.gap_from) {
        side(kTop, x, y, larger_of(cut.gap_from - x, 0.0f), bw[kTop], true);
        const float rest = larger_of(cut.gap_to, x);
        side(kTop, rest, y, x + w - rest, bw[kTop], true);
    } else {
        side(kTop, x, y, w, bw[kTop], true);
    }
    if (cut.right) side(kRight, x + w - bw[kRight], y + bw[kTop], bw[kRight], inner_h, false);
    side(kBottom, x, y + h - bw[kBottom], w, bw[kBottom], true);
    if (cut.left) side(kLeft, x, y + bw[kTop], bw[kLeft], inner_h, false);
}

}  // namespace ovix
