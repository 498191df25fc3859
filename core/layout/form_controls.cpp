/*
 * Computes a form control's border box and baseline from its style, its attributes and a few fixed
 * font figures. Both entry points ask control_kind first and return none for a node that is no
 * control. The size is built in a fixed order: content by kind, padding and border, CSS width and
 * height, the min and max limits, then a last pass that removes values no box can have. Placement
 * takes a border box and works back inwards through border and padding, using the same line
 * metrics as the sizing.
 */
#include "layout/form_controls.h"

#include <cmath>
#include <string_view>

#include "html/form_controls.h"

namespace ovix {

namespace {

// From the faces' tables (hhea ascent, descent and line gap; OS/2 average character width;
// head's bounding box width), in ems. Bold serif and mono take the regular face's figures.
struct FaceMetrics {
    float ascent, descent, line_gap, average, widest;
};
constexpr FaceMetrics kSans{0.9053f, 0.2119f, 0.0327f, 0.5796f, 1.8457f};
constexpr FaceMetrics kSansBold{0.9053f, 0.2119f, 0.0327f, 0.6094f, 1.7861f};
constexpr FaceMetrics kSerif{0.8911f, 0.2163f, 0.0425f, 0.5488f, 1.8223f};
constexpr FaceMetrics kMono{0.8325f, 0.3003f, 0.0f, 0.6001f, 1.2246f};

const FaceMetrics& metrics_of(ReadingFace face) {
    switch (face) {
        case ReadingFace::SansBold:
            return kSansBold;
        case ReadingFace::Serif:
        case ReadingFace::SerifBold:
            return kSerif;
        case ReadingFace::Mono:
        case ReadingFace::MonoBold:
            return kMono;
        // Sans leaves the switch instead of returning, so a value outside the enum also ends with
        // the regular sans figures.
        case ReadingFace::Sans:
            break;
    }
    return kSans;
}

constexpr int kDefaultSize = 20;  // characters of a text field without a size
constexpr int kDefaultCols = 20;
constexpr int kDefaultRows = 2;
constexpr float kScrollbarWidth = 15;   // a textarea keeps room for its scroll bar
constexpr float kToggleSide = 13;       // a checkbox or radio button
constexpr float kSelectArrowRoom = 20;  // a select's room for its arrow beside the label
constexpr float kSelectExtraHeight = 2;

// HTML's rules for parsing non-negative integers; `fallback` when absent, invalid or zero.
int positive_integer(std::optional<std::string_view> text, int fallback) {
    if (!text) return fallback;
    std::string_view s = *text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' ||
                          s.front() == '\r' || s.front() == '\f'))
        s.remove_prefix(1);
    // A plus sign is skipped but a minus is not, so "-5" has no leading digit and gives the
    // fallback.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    std::size_t digits = 0;
    // Once v reaches 100000 the loop still passes over digits but adds none, so v stays below
    // 1000000 and cannot overflow: "1234567" stops at 123456 and is returned as 100000. Anything
    // after the digits is ignored, so "20px" gives 20.
    for (; digits < s.size() && s[digits] >= '0' && s[digits] <= '9'; ++digits)
        if (v < 100000) v = v * 10 + (s[digits] - '0');
    if (digits == 0 || v == 0) return fallback;
    return static_cast<int>(v > 100000 ? 100000 : v);
}

// Percent and auto yield none, which leaves the control at its default size; em counts against the
// control's own font size.
std::optional<float> used_length(const Length& l, float font_size) {
    if (l.unit == LengthUnit::Px) return l.value;
    if (l.unit == LengthUnit::Em) return l.value * font_size;
    return std::nullopt;
}

// NaN fails the first comparison, so NaN, negative and infinite values all become 0.
float sane(float v) {
    return v >= 0 && std::isfinite(v) ? v : 0.0f;
}

}  // namespace

// Sans at 16 px gives an ascent of 14 (14.48), a descent of 3 (3.39) and a line gap of 1 (0.52),
// so the line is 18 px high.
ControlLine control_line(ReadingFace face, float font_size) {
    const FaceMetrics& m = metrics_of(face);
    const float ascent = std::round(m.ascent * font_size);
    return {ascent,
            ascent + std::round(m.descent * font_size) + std::round(m.line_gap * font_size)};
}

std::optional<BoxSize> form_control_size(const LayoutContext& ctx, NodeId node) {
    const auto kind = control_kind(ctx.doc, node);
    if (!kind || *kind == ControlKind::Image) return std::nullopt;
    const ComputedStyle& s = ctx.style(node);
    const ReadingFace face = reading_face(s.font_family, s.font_weight);
    const FaceMetrics& m = metrics_of(face);
    const float size = s.font_size;
    const ControlLine line = control_line(face, size);
    // Only a positive line height from the style counts; otherwise the face's own line is used.
    const float line_height = s.line_height_px > 0 ? s.line_height_px : line.height;
    const float average = std::round(m.average * size);
    const ReadingFont font{face, size, ctx.grid};
    BoxSize content;
    if (is_text_field(*kind)) {
        const int chars = positive_integer(get_attr(ctx.doc, node, "size"), kDefaultSize);
        // Room for the average characters plus what the widest glyph exceeds one of them by. Sans
        // at 16 px has an average of 9 and a widest of 30, so 20 characters need 180 + 21 = 201
        // px.
        content.width = std::ceil(average * static_cast<float>(chars)) +
                        (std::round(m.widest * size) - average);
        content.height = line_height;
    } else if (*kind == ControlKind::Textarea) {
        const int cols = positive_integer(get_attr(ctx.doc, node, "cols"), kDefaultCols);
        const int rows = positive_integer(get_attr(ctx.doc, node, "rows"), kDefaultRows);
        content.width = std::ceil(average * static_cast<float>(cols)) + kScrollbarWidth;
        content.height = line_height * static_cast<float>(rows);
    } else if (is_push_button(*kind)) {
        content.width = reading_text_width(push_button_caption(ctx.doc, node, *kind), font);
        content.height = line_height;
    } else if (*kind == ControlKind::Select) {
        // Starting from 0 leaves a select without options just its arrow room as content width.
        float widest = 0;
        for (const SelectOption& o : select_options(ctx.doc, node))
            widest = larger(widest, reading_text_width(o.label, font));
        content.width = widest + kSelectArrowRoom;
        content.height = line_height + kSelectExtraHeight;
    } else if (*kind == ControlKind::Checkbox || *kind == ControlKind::Radio) {
        content = {kToggleSide, kToggleSide};
    }
    const float frame_w =
        s.padding[kLeft] + s.padding[kRight] + s.border_width[kLeft] + s.border_width[kRight];
    const float frame_h =
        s.padding[kTop] + s.padding[kBottom] + s.border_width[kTop] + s.border_width[kBottom];
    // Checkboxes and radios are their 13 px whatever their padding and border.
    const bool toggle = *kind == ControlKind::Checkbox || *kind == ControlKind::Radio;
    BoxSize out{toggle ? content.width : content.width + frame_w,
                toggle ? content.height : content.height + frame_h};
    // With border_box the CSS width already contains padding and border and cannot shrink below
    // them; otherwise they are added. For a frame of 6, a width of 100 gives 100 or 106. This
    // replaces the default for checkboxes and radios too.
    if (const auto w = used_length(s.width, size))
        out.width = s.border_box ? larger(*w, frame_w) : *w + frame_w;
    if (const auto h = used_length(s.height, size))
        out.height = s.border_box ? larger(*h, frame_h) : *h + frame_h;
    out.width = smaller(larger(out.width, s.min_width), s.max_width);
    out.height = smaller(larger(out.height, s.min_height), s.max_height);
    return BoxSize{sane(out.width), sane(out.height)};
}

std::optional<ControlPlace> form_control_place(const LayoutContext& ctx, NodeId node,
                                               const BoxSize& border_box) {
    const auto kind = control_kind(ctx.doc, node);
    if (!kind) return std::nullopt;
    const ComputedStyle& s = ctx.style(node);
    // The baseline starts at the bottom edge of the border box, and kinds that the branch below
    // does not handle keep it there.
    ControlPlace place{s.margin, border_box.height};
    // Works on the copy in `place`, so the shared style stays as it is. Negative margins are kept;
    // only NaN and infinite ones become 0.
    for (float& m : place.margin) m = std::isfinite(m) ? m : 0.0f;
    // Text fields, buttons and selects sit on the baseline of their one line of text, centred
    // in their content box.
    if (is_text_field(*kind) || is_push_button(*kind) || *kind == ControlKind::Select) {
        const ReadingFace face = reading_face(s.font_family, s.font_weight);
        const ControlLine line = control_line(face, s.font_size);
        const float top = s.border_width[kTop] + s.padding[kTop];
        const float content =
            border_box.height - top - s.border_width[kBottom] - s.padding[kBottom];
        // Half the spare height goes above the line. In Sans at 16 px, with 1 px borders and 2 px
        // padding, a 34 px box has top 3 and content 28, so the baseline is 3 + 5 + 14 = 22.
        place.baseline = sane(top + (content - line.height) * 0.5f + line.ascent);
    }
    return place;
}

}  // namespace ovix
