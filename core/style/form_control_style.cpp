/*
 * Fills a computed style with the built-in look of form controls, fieldsets and legends. The tag
 * and type are first resolved to a control kind; a control gets a full set of values, while a
 * fieldset or legend has just a few fields changed. Other tags leave the style as it came.
 */
#include "style/form_control_style.h"

#include "html/form_controls.h"
#include "style/reading_style.h"

namespace ovix {

namespace {

// Browsers' control font: 13.33 px in the sans-serif face, monospace in a textarea.
constexpr float kControlFontSize = 40.0f / 3.0f;
constexpr Color kControlText{0, 0, 0};
constexpr Color kControlBorder{118, 118, 118};
constexpr Color kFieldBackground{255, 255, 255};
constexpr Color kButtonFace{239, 239, 239};
constexpr Color kGrooveBorder{192, 192, 192};

// Width and style must agree: start_reading_borders raises a zero width to medium but keeps the
// style, so a zero-width side left Solid would end up as a 3 px border.
void set_border(ComputedStyle& s, float width, Color color) {
    s.border_width = {width, width, width, width};
    s.border_style.fill(width > 0 ? BorderStyle::Solid : BorderStyle::None);
    s.border_side_color = {color, color, color, color};
    s.border_color = color;
    s.border_radius = 0;
}

// The values common to the kinds come first and the switch then overrides some of them, such as
// margin, border_box and text_align, so this order matters.
void set_control(ComputedStyle& s, ControlKind kind) {
    s.display = kind == ControlKind::Hidden ? Display::None : Display::InlineBlock;
    s.font_size = kControlFontSize;
    s.font_family = kind == ControlKind::Textarea ? "monospace" : "sans-serif";
    s.font_weight = 400;
    s.color = kControlText;
    s.underline = false;
    s.text_align = TextAlign::Left;
    s.line_height = kNormalLineHeight;
    s.line_height_px = 0;
    s.margin = {0, 0, 0, 0};
    s.border_box = false;
    switch (kind) {
        case ControlKind::Checkbox:
        case ControlKind::Radio:
            set_border(s, 0, kControlBorder);
            s.padding = {0, 0, 0, 0};
            s.background = kFieldBackground;
            s.border_box = true;
            s.margin = kind == ControlKind::Checkbox ? Sides{3, 3, 3, 4} : Sides{3, 3, 0, 5};
            break;
        case ControlKind::Submit:
        case ControlKind::Reset:
        case ControlKind::Button:
            set_border(s, 2, kControlBorder);
            s.padding = {1, 6, 1, 6};
            s.background = kButtonFace;
            s.border_box = true;
            s.text_align = TextAlign::Center;
            break;
        case ControlKind::Image:
            set_border(s, 0, kControlBorder);
            s.padding = {0, 0, 0, 0};
            s.background.reset();
            break;
        case ControlKind::Select:
            set_border(s, 1, kControlBorder);
            s.padding = {0, 0, 0, 0};
            s.background = kFieldBackground;
            s.border_box = true;
            break;
        case ControlKind::Textarea:
            set_border(s, 1, kControlBorder);
            s.padding = {2, 2, 2, 2};
            s.background = kFieldBackground;
            break;
        // A hidden control gets field borders and padding too, but its display is already None.
        default:  // the text fields and hidden
            set_border(s, 2, kControlBorder);
            s.padding = {1, 2, 1, 2};
            s.background = kFieldBackground;
            break;
    }
}

}  // namespace

bool style_reads_type(std::string_view tag) {
    return tag == "input" || tag == "button";
}

void apply_form_control_defaults(ComputedStyle& style, std::string_view tag,
                                 std::optional<std::string_view> type) {
    // A control returns here, so the tag checks below see other elements only.
    if (const auto kind = control_kind_of(tag, type)) {
        set_control(style, *kind);
        return;
    }
    if (tag == "fieldset") {
        set_border(style, 2, kGrooveBorder);
        // The padding is worked out in pixels from the font size held at this moment: 16 gives
        // 5.6, 12, 10 and 12.
        const float em = style.font_size;
        style.margin = {0, 2, 0, 2};
        style.padding = {0.35f * em, 0.75f * em, 0.625f * em, 0.75f * em};
    } else if (tag == "legend") {
        style.display = Display::Block;
        style.padding = {0, 2, 0, 2};
    }
}

}  // namespace ovix
