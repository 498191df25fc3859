// Reading mode's size of an atomic inline box: an image by CSS 2.1's rules for replaced
// elements, anything else by its px width and height or the default image size.
#pragma once

#include "layout/layout_context.h"

namespace ovix {

struct BoxSize {
    float width = 0;
    float height = 0;
};

// An img takes its width and height when given; a missing one follows the natural size's
// ratio (120 × 90's without one), and with neither the natural size applies. Pixel
// min/max widths and heights bound the result.
BoxSize reading_inline_block_size(const LayoutContext& ctx, NodeId node);

// Where an atomic inline box sits on its line: its margin box's width, how far that reaches
// above and below the baseline, and the border box and its offset inside the margin box. A
// form control's baseline is that of its text (a textarea's, a checkbox's and a radio's is
// their bottom); any other box sits with its bottom on the baseline.
struct InlineBoxPlace {
    float width = 0;
    float above = 0;
    float below = 0;
    float left = 0;
    float top = 0;
    BoxSize border_box;
};
InlineBoxPlace reading_inline_block_place(const LayoutContext& ctx, NodeId node);

}  // namespace ovix
