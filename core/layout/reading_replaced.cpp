/*
 * Decides how images show and works out the size and place of images, form controls and other
 * inline blocks. Nearly everything about an image follows from reading_image_show, which picks the
 * picture, a frame with alt text, bare alt text or nothing. Inline content goes through
 * reading_inline_block_place, with percentages taken from ctx.percent_base. A block-level img goes
 * through block_image instead, whose result keeps the choice and size, then gives the used box
 * with box() and fills it with place().
 */
#include "layout/reading_replaced.h"

#include <cmath>
#include <limits>
#include <optional>

#include "html/form_controls.h"
#include "layout/form_controls.h"
#include "layout/inline_items.h"
#include "layout/layout_tree.h"
#include "layout/reading_inline.h"
#include "layout/reading_used_box.h"
#include "style/user_agent_style.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// A length in px, em, or percent of `base` (none while widths are measured: as auto).
std::optional<float> used_length(const Length& l, float font_size,
                                 std::optional<float> base = std::nullopt) {
    // With no value returned, callers treat the side as not given; 50 percent of a base of 400 is
    // 200.
    switch (l.unit) {
        case LengthUnit::Px:
            return l.value;
        case LengthUnit::Em:
            return l.value * font_size;
        case LengthUnit::Percent:
            if (base) return l.value * *base / 100.0f;
            break;
        case LengthUnit::Auto:
            break;
    }
    return std::nullopt;
}

// NaN fails the comparison, so it becomes zero along with negative and infinite values.
float or_zero(float v) {
    return v >= 0 && std::isfinite(v) ? v : 0.0f;
}

float clamp_to(float v, float least, float most) {
    return smaller(larger(v, least), most);
}

// An alt frame's size: the given sides, or what its alt text takes on one line.
BoxSize alt_frame_size(const LayoutContext& ctx, NodeId node, std::optional<float> given_w,
                       std::optional<float> given_h) {
    const ComputedStyle& s = ctx.style(node);
    const std::string_view alt = get_attr(ctx.doc, node, "alt").value_or(std::string_view{});
    const float frame = 2 * kAltFrameBorder;
    const float line = s.line_height_px > 0 ? s.line_height_px : s.line_height * s.font_size;
    // The frame's border is added only around measured text; a given side already includes it.
    const float w = given_w ? *given_w : reading_text_width(alt, reading_font(s, ctx.grid)) + frame;
    const float h = given_h ? *given_h : line + frame;
    return {or_zero(clamp_to(w, s.min_width, s.max_width)),
            or_zero(clamp_to(h, s.min_height, s.max_height))};
}

NaturalSize natural_size(const LayoutContext& ctx, NodeId node) {
    if (ctx.images != nullptr) {
        if (const auto src = get_attr(ctx.doc, node, "src")) {
            const auto it = ctx.images->find(*src);
            // Both sides must be positive and finite because reading_image_size divides by the
            // width, and by the ratio made from them. Anything else falls back to the default
            // size.
            if (it != ctx.images->end() && it->second.width > 0 && it->second.height > 0 &&
                std::isfinite(it->second.width) && std::isfinite(it->second.height))
                return it->second;
        }
    }
    return {kImageWidth, kImageHeight};
}

}  // namespace

ImageShow reading_image_show(const LayoutContext& ctx, NodeId node) {
    const std::optional<std::string_view> src = get_attr(ctx.doc, node, "src");
    bool failed = !src;
    if (src && ctx.images != nullptr) {
        const auto it = ctx.images->find(*src);
        // An entry of zero by zero marks a failed load. A source with no entry, or no image map at
        // all, still counts as a picture and gets the default size.
        failed = it != ctx.images->end() && it->second.width == 0 && it->second.height == 0;
    }
    if (!failed) return ImageShow::Picture;
    const ComputedStyle& s = ctx.style(node);
    const float fs = s.font_size;
    // No base is passed, so a percentage does not count as a given side and the choice never
    // depends on the container's width.
    if (used_length(s.width, fs) || used_length(s.height, fs)) return ImageShow::AltFrame;
    const std::optional<std::string_view> alt = get_attr(ctx.doc, node, "alt");
    return alt && !alt->empty() ? ImageShow::AltText : ImageShow::Nothing;
}

std::uint32_t fitting_alt_length(const LayoutContext& ctx, NodeId node, float room) {
    const std::string_view alt = get_attr(ctx.doc, node, "alt").value_or(std::string_view{});
    const ReadingFont font = reading_font(ctx.style(node), ctx.grid);
    float used = 0;
    std::size_t fits = 0;
    // Steps by whole code points, so the returned byte count never splits a character. With 20 px
    // of room and characters 8 px wide, the third would reach 24 and two are kept.
    for (std::size_t pos = 0; pos < alt.size();) {
        const std::size_t at = pos;
        decode_utf8_at(alt, pos);
        used += reading_text_width(alt.substr(at, pos - at), font);
        if (used > room) break;
        fits = pos;
    }
    return static_cast<std::uint32_t>(fits);
}

BoxSize reading_inline_block_size(const LayoutContext& ctx, NodeId node) {
    // Controls come first, so an image control reaches the image sizing below only when
    // form_control_size has no answer for it.
    if (const auto control = form_control_size(ctx, node)) return *control;
    const ComputedStyle& s = ctx.style(node);
    const bool image =
        tag_name(ctx.doc, node) == "img" || control_kind(ctx.doc, node) == ControlKind::Image;
    if (!image) return {inline_block_width(s), inline_block_height(s)};
    return reading_image_size(ctx, node, ctx.percent_base);
}

void mark_alt_frame(const LayoutContext& ctx, LayoutBox& box) {
    if (tag_name(ctx.doc, box.node) != "img" ||
        reading_image_show(ctx, box.node) != ImageShow::AltFrame)
        return;
    box.alt_frame = true;
    // Holds the number of alt bytes that fit between the frame's borders, not a fragment index.
    // The box's width must be final before this call.
    box.first_fragment =
        fitting_alt_length(ctx, box.node, larger(box.w - 2 * kAltFrameBorder, 0.0f));
}

BoxSize reading_image_size(const LayoutContext& ctx, NodeId node, std::optional<float> base) {
    const ComputedStyle& s = ctx.style(node);
    const std::optional<float> given_w = used_length(s.width, s.font_size, base);
    // A percentage height has no definite containing height here: as auto.
    const std::optional<float> given_h = used_length(s.height, s.font_size);
    switch (reading_image_show(ctx, node)) {
        case ImageShow::Picture:
            break;
        case ImageShow::AltFrame:
            return alt_frame_size(ctx, node, given_w, given_h);
        case ImageShow::AltText:
        case ImageShow::Nothing:
            // These have no box of their own to size; for a block image, BlockImage::place sets
            // the alt text as ordinary lines.
            return {};
    }
    const NaturalSize natural = natural_size(ctx, node);
    // A natural 400 by 200 gives 0.5, so a given width of 100 makes the height 50, and a given
    // height of 50 makes the width 100.
    const float ratio = natural.height / natural.width;
    float w = 0;
    float h = 0;
    if (given_w && given_h) {
        w = *given_w;
        h = *given_h;
    } else if (given_w) {
        w = *given_w;
        h = w * ratio;
    } else if (given_h) {
        h = *given_h;
        w = h / ratio;
    } else {
        w = natural.width;
        h = natural.height;
    }
    float most_w = s.max_width;
    // A percentage maximum replaces the fixed one once the base is known; a negative value means
    // there is none.
    if (s.max_width_percent >= 0 && base) most_w = s.max_width_percent * *base / 100.0f;
    // A natural 400 by 200 under a maximum of 300 becomes 300 by 150, while a given height stays
    // as it is.
    const float bounded_w = clamp_to(w, s.min_width, most_w);
    // A height that follows the ratio follows the bounded width too.
    if (!given_h && bounded_w != w) h = bounded_w * ratio;
    return {or_zero(bounded_w), or_zero(clamp_to(h, s.min_height, s.max_height))};
}

InlineBoxPlace reading_inline_block_place(const LayoutContext& ctx, NodeId node) {
    InlineBoxPlace place;
    place.border_box = reading_inline_block_size(ctx, node);
    place.width = place.border_box.width;
    // Without a control's own metrics the box stands on the baseline with its whole height above
    // it.
    place.above = place.border_box.height;
    const std::optional<ControlPlace> control = form_control_place(ctx, node, place.border_box);
    if (!control) return place;
    place.left = control->margin[kLeft];
    place.top = control->margin[kTop];
    place.width = or_zero(place.border_box.width + place.left + control->margin[kRight]);
    // The control's baseline is measured from the top of its border box. A height of 20, a
    // baseline of 14 and margins of 3 reach 17 above the line's baseline and 9 below.
    place.above = or_zero(place.top + control->baseline);
    place.below = or_zero(place.border_box.height - control->baseline + control->margin[kBottom]);
    return place;
}

std::optional<BlockImage> block_image(const LayoutContext& ctx, NodeId node, float available) {
    if (tag_name(ctx.doc, node) != "img") return std::nullopt;
    BlockImage image;
    image.show = reading_image_show(ctx, node);
    // The available width serves as the percentage base here, not ctx.percent_base.
    image.size = reading_image_size(ctx, node, available);
    return image;
}

UsedBox BlockImage::box(const ComputedStyle& s, float x, float y, float available) const {
    if (show != ImageShow::Picture && show != ImageShow::AltFrame)
        return used_reading_block_box(s, x, y, available);
    // The image's size is its content width, already bounded.
    ComputedStyle sized = s;
    // Works on a copy of the style with the finished width fixed in it. The limits are lifted and
    // border-box sizing is turned off, or the width would be bounded again and lose its padding
    // and borders.
    sized.width = Length{LengthUnit::Px, size.width};
    sized.border_box = false;
    sized.min_width = 0;
    sized.max_width = std::numeric_limits<float>::max();
    sized.max_width_percent = -1;
    return used_reading_block_box(sized, x, y, available);
}

float BlockImage::place(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box,
                        const UsedBox& used) const {
    switch (show) {
        case ImageShow::Picture:
        case ImageShow::AltFrame: {
            const BoxId picture = push_box(tree, BoxKind::InlineBlock, node, box);
            LayoutBox& b = tree.boxes[picture];
            b.x = used.content_x;
            b.y = used.content_y;
            b.w = size.width;
            b.h = size.height;
            // Comes after the width is set, since the fitting alt text is measured against it.
            mark_alt_frame(ctx, b);
            return size.height;
        }
        case ImageShow::AltText:
            // The image is passed as the only leaf of its own run, so its alt text wraps in the
            // content width and the height is that of its lines.
            return layout_reading_run(ctx, tree, box, used.content_x, used.content_y,
                                      used.content_width, std::span<const NodeId>(&node, 1),
                                      ctx.style(node));
        case ImageShow::Nothing:
            break;
    }
    return 0;
}

}  // namespace ovix
