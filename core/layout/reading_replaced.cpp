#include "layout/reading_replaced.h"

#include <cmath>
#include <optional>

#include "html/form_controls.h"
#include "layout/form_controls.h"
#include "layout/inline_items.h"
#include "style/user_agent_style.h"

namespace ovix {

namespace {

std::optional<float> used_length(const Length& l, float font_size) {
    switch (l.unit) {
        case LengthUnit::Px:
            return l.value;
        case LengthUnit::Em:
            return l.value * font_size;
        case LengthUnit::Percent:  // of a containing block atoms do not know: as auto
        case LengthUnit::Auto:
            break;
    }
    return std::nullopt;
}

NaturalSize natural_size(const LayoutContext& ctx, NodeId node) {
    if (ctx.images != nullptr) {
        if (const auto src = get_attr(ctx.doc, node, "src")) {
            const auto it = ctx.images->find(*src);
            if (it != ctx.images->end() && it->second.width > 0 && it->second.height > 0 &&
                std::isfinite(it->second.width) && std::isfinite(it->second.height))
                return it->second;
        }
    }
    return {kImageWidth, kImageHeight};
}

float clamp_to(float v, float least, float most) {
    return smaller(larger(v, least), most);
}

float or_zero(float v) {
    return v >= 0 && std::isfinite(v) ? v : 0.0f;
}

}  // namespace

BoxSize reading_inline_block_size(const LayoutContext& ctx, NodeId node) {
    if (const auto control = form_control_size(ctx, node)) return *control;
    const ComputedStyle& s = ctx.style(node);
    const bool image =
        tag_name(ctx.doc, node) == "img" || control_kind(ctx.doc, node) == ControlKind::Image;
    if (!image) return {inline_block_width(s), inline_block_height(s)};
    const NaturalSize natural = natural_size(ctx, node);
    const std::optional<float> given_w = used_length(s.width, s.font_size);
    const std::optional<float> given_h = used_length(s.height, s.font_size);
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
    const float bounded_w = clamp_to(w, s.min_width, s.max_width);
    // A height that follows the ratio follows the bounded width too.
    if (!given_h && bounded_w != w) h = bounded_w * ratio;
    return {or_zero(bounded_w), or_zero(clamp_to(h, s.min_height, s.max_height))};
}

InlineBoxPlace reading_inline_block_place(const LayoutContext& ctx, NodeId node) {
    InlineBoxPlace place;
    place.border_box = reading_inline_block_size(ctx, node);
    place.width = place.border_box.width;
    place.above = place.border_box.height;
    const std::optional<ControlPlace> control = form_control_place(ctx, node, place.border_box);
    if (!control) return place;
    place.left = control->margin[kLeft];
    place.top = control->margin[kTop];
    place.width = or_zero(place.border_box.width + place.left + control->margin[kRight]);
    place.above = or_zero(place.top + control->baseline);
    place.below = or_zero(place.border_box.height - control->baseline + control->margin[kBottom]);
    return place;
}

}  // namespace ovix
