// Reading mode's box model for a block, as CSS 2.1 sizes it: width and height in px, em or
// percent, box-sizing, min and max bounds on the content box, and auto margins that take the
// room left over (both: centred; one: pushed to the other side).
#pragma once

#include <limits>
#include <optional>

#include "layout/used_box.h"

namespace ovix {

// The content width (or height) a given size leaves once box-sizing is taken into account.
inline float content_size(const ComputedStyle& s, float given, float padding_and_border) {
    return s.border_box ? larger(given - padding_and_border, 0.0f) : given;
}

inline UsedBox used_reading_block_box(const ComputedStyle& s, float x, float y, float available) {
    const Sides& m = s.margin;
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    const float edges = p[kRight] + p[kLeft] + b[kRight] + b[kLeft];
    const auto resolve = [&](const Length& l) -> std::optional<float> {
        if (l.unit == LengthUnit::Em) return l.value * s.font_size;
        return definite_width(l, available);
    };
    float content = 0;
    const std::optional<float> width = resolve(s.width);
    if (width) {
        content = content_size(s, *width, edges);
    } else {
        content = larger(available - m[kRight] - m[kLeft] - edges, 0.0f);
    }
    float most = s.max_width;
    if (s.max_width_percent >= 0) most = s.max_width_percent * available / 100.0f;
    if (most < std::numeric_limits<float>::max()) most = content_size(s, most, edges);
    const float least = s.min_width > 0 ? content_size(s, s.min_width, edges) : 0.0f;
    UsedBox box;
    box.content_width = larger(smaller(content, most), least);
    box.width = b[kRight] + p[kRight] + box.content_width + p[kLeft] + b[kLeft];
    float margin_left = m[kLeft];
    const float room = larger(available - box.width - m[kLeft] - m[kRight], 0.0f);
    if (s.margin_auto[kRight] && s.margin_auto[kLeft]) {
        margin_left = larger(available - box.width, 0.0f) * 0.5f;
    } else if (s.margin_auto[kLeft]) {
        margin_left = room + m[kLeft];
    }
    box.x = x + margin_left;
    box.y = y + m[kTop];
    box.content_x = box.x + b[kLeft] + p[kLeft];
    box.content_y = box.y + b[kTop] + p[kTop];
    return box;
}

// The border box height: the content's, or the given height (px or em; a percentage has no
// definite containing height here and counts as auto), bounded by min and max height.
inline float used_reading_block_height(const ComputedStyle& s, float content_height) {
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    const float edges = p[kBottom] + b[kBottom] + p[kTop] + b[kTop];
    float content = content_height;
    if (s.height.unit == LengthUnit::Px) content = content_size(s, s.height.value, edges);
    if (s.height.unit == LengthUnit::Em)
        content = content_size(s, s.height.value * s.font_size, edges);
    const float most = s.max_height < std::numeric_limits<float>::max()
                           ? content_size(s, s.max_height, edges)
                           : s.max_height;
    const float least = s.min_height > 0 ? content_size(s, s.min_height, edges) : 0.0f;
    content = larger(smaller(content, most), least);
    return edges + content;
}

}  // namespace ovix
