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

}  // namespace ovix
