// Reading mode's size of an atomic inline box: an image by CSS 2.1's rules for replaced
// elements, anything else by its px width and height or the default image size.
#pragma once

#include <optional>

#include "layout/layout_context.h"
#include "layout/layout_tree.h"
#include "layout/used_box.h"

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

// An image's size as above, with percentage widths (and max-widths) of `base`, its containing
// block's width; with none they count as auto.
BoxSize reading_image_size(const LayoutContext& ctx, NodeId node, std::optional<float> base);

// A block-level img: a block sized by its image (auto margins centre it as any block), holding
// the picture or alt frame, or its alt text as lines.
struct BlockImage {
    ImageShow show = ImageShow::Picture;
    BoxSize size;

    // Its used box in a containing block `available` wide whose margin box starts at (x, y).
    UsedBox box(const ComputedStyle& s, float x, float y, float available) const;
    // Makes its content under `box`, whose used box is `used`; returns the content height.
    float place(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box,
                const UsedBox& used) const;
};

// None when `node` is no img.
std::optional<BlockImage> block_image(const LayoutContext& ctx, NodeId node, float available);

// Marks an InlineBlock box of an image that failed to load and has a size as its alt frame.
void mark_alt_frame(const LayoutContext& ctx, LayoutBox& box);

}  // namespace ovix
