/*
 * Works out the text lines, colour and marks to draw for the form control behind a layout box.
 * Toggles need only flags and return early; other kinds share one font, one content box and the
 * add_line helper, which cuts a text to the available width and places it. Text areas stack lines
 * from the top, while buttons, selects and single-line fields use one vertically centred baseline.
 * A kind's branch returns once it is done, so the code at the end serves the remaining field
 * kinds.
 */
#include "render/control_paint.h"

#include <string_view>

#include "html/form_controls.h"
#include "layout/form_controls.h"
#include "layout/reading_measure.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

constexpr Color kPlaceholder{117, 117, 117};
constexpr std::string_view kBullet = "\u2022";

// The longest start of `text` no wider than `room`, whole characters only.
std::string fitted(std::string_view text, const ReadingFont& font, float room) {
    std::string out;
    float used = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        decode_utf8_at(text, pos);
        const std::string_view ch = text.substr(start, pos - start);
        // Widths are summed character by character. With room for 100 and characters 30 wide,
        // three fit (90) and the fourth (120) stops the loop; the 0.01 absorbs rounding in the
        // sum.
        used += reading_text_width(ch, font);
        if (used > room + 0.01f) break;
        out.append(ch);
    }
    return out;
}

// One bullet per decoded character, not per byte: a two-byte letter gives one bullet.
std::string bullets_for(std::string_view value) {
    std::string out;
    for (std::size_t pos = 0; pos < value.size();) {
        decode_utf8_at(value, pos);
        out.append(kBullet);
    }
    return out;
}

}  // namespace

std::optional<ControlPaint> control_paint(const LayoutBox& box, const LayoutTree& tree,
                                          const Document& doc, const StyleTable& styles) {
    const auto kind = control_kind(doc, box.node);
    if (!kind || *kind == ControlKind::Image || *kind == ControlKind::Hidden) return std::nullopt;
    const ComputedStyle& s = styles[box.node];
    ControlPaint out;
    out.color = s.color;
    if (*kind == ControlKind::Checkbox || *kind == ControlKind::Radio) {
        out.toggle = true;
        out.round = *kind == ControlKind::Radio;
        out.checked = get_attr(doc, box.node, "checked").has_value();
        return out;
    }
    const ReadingFont font = reading_font(s, tree.grid);
    const ControlLine line = control_line(font.face, font.size);
    // A select's label starts 4 px in; its arrow takes the last 16.
    const bool select = *kind == ControlKind::Select;
    const float left = box.x + s.border_width[kLeft] + s.padding[kLeft] + (select ? 4.0f : 0.0f);
    const float top = box.y + s.border_width[kTop] + s.padding[kTop];
    // For a select, 20 is the 4 px at the start plus the 16 for the arrow. In a box too narrow for
    // its edges this goes negative, and `fitted` then returns nothing.
    const float room = box.w - s.border_width[kLeft] - s.padding[kLeft] - s.border_width[kRight] -
                       s.padding[kRight] - (select ? 20.0f : 0.0f);
    const float inner_h = box.h - s.border_width[kTop] - s.padding[kTop] - s.border_width[kBottom] -
                          s.padding[kBottom];
    const auto add_line = [&](std::string_view text, float baseline, bool centred) {
        std::string shown = fitted(text, font, room);
        if (shown.empty()) return;
        float x = left;
        // A text that fills the room keeps the left edge, as the shift never goes below zero. It
        // is measured here, before `shown` is moved into the line.
        if (centred) x += larger((room - reading_text_width(shown, font)) * 0.5f, 0.0f);
        out.lines.push_back({std::move(shown), x, baseline});
    };
    // One line of text sits in the middle of the content box.
    const float middle_baseline = top + (inner_h - line.height) * 0.5f + line.ascent;
    if (*kind == ControlKind::Textarea) {
        std::string_view text = textarea_text(doc, box.node);
        if (text.empty()) {
            text = get_attr(doc, box.node, "placeholder").value_or("");
            out.color = kPlaceholder;
        }
        float baseline = top + line.ascent;
        // A line is drawn only if its bottom fits in the content box: at height 20 in a box of 50,
        // bottoms at 20 and 40 pass and 60 does not. Lines break only at '\n'; longer ones are
        // cut, not wrapped.
        while (baseline - line.ascent + line.height <= inner_h + top + 0.01f) {
            const std::size_t end = text.find('\n');
            add_line(text.substr(0, end), baseline, false);
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
            // An empty line adds nothing to `lines` but still takes its height.
            baseline += line.height;
        }
        return out;
    }
    if (is_push_button(*kind)) {
        add_line(push_button_caption(doc, box.node, *kind), middle_baseline, true);
        return out;
    }
    if (*kind == ControlKind::Select) {
        out.arrow = true;
        const std::vector<SelectOption> options = select_options(doc, box.node);
        if (const SelectOption* shown = shown_option(options))
            add_line(shown->label, middle_baseline, false);
        return out;
    }
    const std::string_view value = get_attr(doc, box.node, "value").value_or("");
    // A value that is present but empty shows the placeholder, just like a missing one.
    if (!value.empty()) {
        add_line(*kind == ControlKind::Password ? bullets_for(value) : std::string(value),
                 middle_baseline, false);
    } else if (const auto placeholder = get_attr(doc, box.node, "placeholder")) {
        out.color = kPlaceholder;
        add_line(*placeholder, middle_baseline, false);
    }
    return out;
}

}  // namespace ovix
