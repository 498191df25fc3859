/*
 * Gives each li its number and sets its marker box beside its first line. One ListNumbering serves
 * one list: its constructor settles the first number and the direction, and next() must then be
 * called once per item in document order. The marker takes two calls around the item's layout,
 * since its box has to come before the content in the tree while its position depends on a line
 * that exists only afterwards.
 */
#include "layout/reading_list.h"

#include <limits>
#include <optional>
#include <string>

#include "html/html_integers.h"
#include "layout/form_controls.h"
#include "layout/list_marker.h"
#include "layout/reading_measure.h"

namespace ovix {

namespace {

// Saturates instead of wrapping, so a count of 3000000000 becomes 2147483647.
std::int32_t clamp_number(std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool is_symbol(ListStyle style) {
    return style == ListStyle::Initial || style == ListStyle::Disc || style == ListStyle::Circle ||
           style == ListStyle::Square;
}

// How far left of the content box a bullet's glyph starts. Browsers draw the bullet as a
// square of side s = (2a/3 + 1) / 2 for the font's ascent a (whole pixels), its left side
// 2a/3 + 7 px left of the content box; the glyph is centred on that square.
float symbol_marker_width(ListStyle style, const ReadingFont& font) {
    // Both divisions are on whole numbers: an ascent of 15 gives an offset of 10 and a side of 5,
    // so a glyph 6 px wide starts 17 - 2.5 + 3 = 17.5 px left of the content box.
    const int ascent = static_cast<int>(control_line(font.face, font.size).ascent);
    const int offset = ascent * 2 / 3;
    const float side = static_cast<float>((offset + 1) / 2);
    const float advance = reading_text_width(list_marker_text(style, 0), font);
    return static_cast<float>(offset + 7) - side / 2 + advance / 2;
}

}  // namespace

bool is_list_item(const LayoutContext& ctx, NodeId node) {
    return tag_name(ctx.doc, node) == "li";
}

ListNumbering::ListNumbering(const LayoutContext& ctx, NodeId list) {
    const bool reversed = tag_name(ctx.doc, list) == "ol" && get_attr(ctx.doc, list, "reversed");
    // The attribute's presence is enough; its value is not read.
    step_ = reversed ? -1 : 1;
    std::optional<std::int64_t> start;
    if (tag_name(ctx.doc, list) == "ol") {
        if (const auto attr = get_attr(ctx.doc, list, "start")) start = parse_html_integer(*attr);
    }
    if (start) {
        // A start that parses wins for reversed lists too; one that does not parse counts as
        // absent.
        next_ = *start;
    } else if (reversed) {
        // Counting down to 1 from the number of items.
        next_ = 0;
        // Hidden items take no number, so three shown items count 3, 2, 1.
        for (NodeId child : ctx.doc.nodes.children(list))
            if (!ctx.is_hidden(child) && is_list_item(ctx, child)) ++next_;
    }
}

std::int32_t ListNumbering::next(const LayoutContext& ctx, NodeId item) {
    if (const auto attr = get_attr(ctx.doc, item, "value")) {
        // A value that does not parse leaves the running count as it was.
        if (const auto value = parse_html_integer(*attr)) next_ = *value;
    }
    const std::int32_t number = clamp_number(next_);
    // Clamped before the step, so the 64-bit sum cannot overflow however large the attribute was.
    next_ = clamp_number(next_) + static_cast<std::int64_t>(step_);
    return number;
}

BoxId reserve_list_marker(LayoutContext& ctx, LayoutTree& tree, NodeId item, BoxId item_box) {
    if (ctx.style(item).list_style == ListStyle::None) return kNoBox;
    return push_box(tree, BoxKind::Marker, item, item_box);
}

void place_list_marker(LayoutContext& ctx, LayoutTree& tree, NodeId item, BoxId item_box,
                       BoxId marker, std::int32_t number) {
    if (marker == kNoBox) return;
    const ComputedStyle& s = ctx.style(item);
    BoxId line = kNoBox;
    // The scan runs to the end of the tree, so this has to be called before any box after the item
    // is pushed, or an item without lines would take a later one's. A line nested deeper in the
    // item counts as its first.
    for (BoxId b = marker + 1; b < tree.boxes.size(); ++b) {
        if (tree.boxes[b].kind == BoxKind::Line) {
            line = b;
            break;
        }
    }
    if (line == kNoBox) return;
    const float content_x = tree.boxes[item_box].x + s.border_width[kLeft] + s.padding[kLeft];
    const float width =
        is_symbol(s.list_style)
            ? symbol_marker_width(s.list_style, ctx.font(item))
            : reading_text_width(list_marker_text(s.list_style, number, true), ctx.font(item));
    const LayoutBox first_line = tree.boxes[line];
    LayoutBox& box = tree.boxes[marker];
    box.x = content_x - width;
    box.y = first_line.y;
    box.w = width;
    box.h = first_line.h;
    box.baseline = first_line.baseline;
    // The field carries the item's number here, not a fragment index; a negative number keeps its
    // bits through the cast.
    box.first_fragment = static_cast<std::uint32_t>(number);
    box.fragment_count = 1;
}

}  // namespace ovix
