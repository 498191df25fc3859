// Reading mode's size of an atomic inline box: an image by CSS 2.1's rules for replaced
// elements, anything else by its px width and height or the default image size.
#pragma once

#include "layout/layout_context.h"

namespace ovix {

struct BoxSize {
    float width = 0;
    float height = 0;
};

// How an img shows: the picture (loaded, or not known yet); or, when it failed to load (the
// caller gave it a natural size of 0 × 0) or has no src, its alt text: in a grey frame of the
// size it is given, else flowing in the line like text, else (no size, no alt text) not at all.
enum class ImageShow : std::uint8_t { Picture, AltFrame, AltText, Nothing };

ImageShow reading_image_show(const LayoutContext& ctx, NodeId node);

// How many bytes of an image's alt text fit on one line `room` wide, cut between characters.
std::uint32_t fitting_alt_length(const LayoutContext& ctx, NodeId node, float room);

// An img takes its width and height when given; a missing one follows the natural size's
// ratio (120 × 90's without one), and with neither the natural size applies. Pixel
// min/max widths and heights bound the result. An alt frame's missing side fits its text on one
// line.
BoxSize reading_inline_block_size(const LayoutContext& ctx, NodeId node);

}  // namespace ovix
