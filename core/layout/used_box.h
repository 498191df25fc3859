// The box model's arithmetic for a block box, in one place: from its style and the room it is
// given, where its border box and its content go. Every sum keeps the order layout has always
// added it up in, since float sums round differently in another order.
#pragma once

#include "layout/layout_context.h"
#include "style/computed_style.h"

namespace ovix {

struct UsedBox {
    float x = 0;              // border box, left
    float y = 0;              // border box, top
    float width = 0;          // border box
    float content_x = 0;      // content box, left
    float content_y = 0;      // content box, top
    float content_width = 0;  // content box
};

// The used box of a block with style `s` whose margin box starts at (x, y) in a container
// `available` wide. Centred by two auto margins unless it is a flex container.
inline UsedBox used_block_box(const ComputedStyle& s, float x, float y, float available) {
    const Sides& m = s.margin;
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    float content = 0;
    if (const auto width = definite_width(s.width, available)) {
        content = *width;
    } else {
        content = larger(
            available - m[kRight] - m[kLeft] - p[kRight] - p[kLeft] - b[kRight] - b[kLeft], 0.0f);
    }
    UsedBox box;
    box.content_width = smaller(s.max_width, larger(s.min_width, content));
    box.width = b[kRight] + p[kRight] + box.content_width + p[kLeft] + b[kLeft];
    float margin_left = m[kLeft];
    if (s.margin_auto[kRight] && s.margin_auto[kLeft] && s.display != Display::Flex)
        margin_left = larger(available - box.width, 0.0f) * 0.5f;
    box.x = x + margin_left;
    box.y = y + m[kTop];
    box.content_x = x + margin_left + b[kLeft] + p[kLeft];
    box.content_y = y + m[kTop] + b[kTop] + p[kTop];
    return box;
}

// The border box height of a block with style `s` whose content is `content_height` high.
inline float used_block_height(const ComputedStyle& s, float content_height) {
    const Sides& p = s.padding;
    const Sides& b = s.border_width;
    return larger(p[kBottom] + b[kBottom] + p[kTop] + b[kTop] + content_height, s.min_height);
}

}  // namespace ovix
