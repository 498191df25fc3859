#include "style/reading_style.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "style/number_reader.h"
#include "style/reading_borders.h"
#include "style/reading_lengths.h"
#include "style/reading_table_style.h"
#include "style/reading_values.h"
#include "style/user_agent_style.h"
#include "style/value_readers.h"

namespace ovix {

namespace {

// The size every user-agent font size is written against: a tag's size is that share of
// its parent's in reading mode (h1 twice, small 13/16, ...).
constexpr float kUserAgentBaseSize = 16;

// Form controls keep their own size whatever the page's text size, as in browsers.
bool keeps_own_size(std::string_view tag) {
    return tag == "input" || tag == "button" || tag == "textarea" || tag == "select";
}

bool pre_by_default(std::string_view tag) {
    return tag == "pre" || tag == "textarea" || tag == "listing";
}

// The absolute keywords at their sizes in browsers, for a 16 px medium.
struct SizeKeyword {
    std::string_view name;
    float px;
};
constexpr SizeKeyword kSizeKeywords[] = {
    {"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
    {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48},
};

// Browsers step a relative keyword by a factor of 1.2.
constexpr float kRelativeSizeStep = 1.2f;

bool apply_font_size_keyword(ComputedStyle& style, std::string_view lower, FontSizeBases bases) {
    float size = 0;
    if (lower == "smaller") {
        size = bases.parent / kRelativeSizeStep;
    } else if (lower == "larger") {
        size = bases.parent * kRelativeSizeStep;
    } else if (lower.ends_with("rem")) {
        const Length rem = parse_reading_length(lower, bases.root);
        if (rem.unit != LengthUnit::Px) return true;
        size = rem.value;
    } else {
        const auto keyword = std::find_if(std::begin(kSizeKeywords), std::end(kSizeKeywords),
                                          [&](const SizeKeyword& k) { return k.name == lower; });
        if (keyword == std::end(kSizeKeywords)) return false;
        size = keyword->px;
    }
    if (std::isfinite(size)) style.font_size = size >= 1.0f ? size : 1.0f;
    return true;
}

// The first colour stop of a gradient, which stands in for the gradient: gradients are not
// painted, and a button or a logo drawn with one keeps its colour.
std::optional<Color> gradient_stand_in(std::string_view piece) {
    const std::size_t open = piece.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view inside = piece.substr(open + 1);
    if (!inside.empty() && inside.back() == ')') inside.remove_suffix(1);
    // Its arguments, split at the commas outside parentheses; a colour stop's colour is a
    // piece of its own.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        const char c = i < inside.size() ? inside[i] : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != ',' || depth > 0) continue;
        for (std::string_view token : css_value_tokens(inside.substr(start, i - start)))
            if (auto color = parse_reading_color(token)) return color;
        start = i + 1;
    }
    return std::nullopt;
}

// background-color's colour, or the colour among the background shorthand's pieces; a
// shorthand with an image or none but no colour leaves none, its initial value being
// transparent, except that a gradient's first colour stands in for it. Anything else
// unreadable changes nothing.
void apply_background(ComputedStyle& style, std::string_view lower, bool shorthand) {
    std::optional<Color> color;
    std::optional<Color> stand_in;
    bool understood = false;
    const std::vector<std::string_view> pieces =
        shorthand ? css_value_tokens(lower) : std::vector<std::string_view>{lower};
    for (std::string_view piece : pieces) {
        if (auto c = parse_reading_color(piece)) {
            color = c;
            understood = true;
        } else if (shorthand && piece.find("gradient(") != std::string_view::npos) {
            if (!stand_in) stand_in = gradient_stand_in(piece);
            understood = true;
        } else if (shorthand && (piece == "none" || piece.starts_with("url("))) {
            understood = true;
        }
    }
    if (!understood) return;
    if (!color) color = stand_in;
    if (color && color->a == 0) color.reset();
    style.background = color;
}

std::optional<ListStyle> parse_list_style(std::string_view lower) {
    struct Keyword {
        std::string_view name;
        ListStyle style;
    };
    constexpr Keyword kKeywords[] = {
        {"none", ListStyle::None},
        {"disc", ListStyle::Disc},
        {"circle", ListStyle::Circle},
        {"square", ListStyle::Square},
        {"decimal", ListStyle::Decimal},
        {"lower-alpha", ListStyle::LowerAlpha},
        {"lower-latin", ListStyle::LowerAlpha},
        {"upper-alpha", ListStyle::UpperAlpha},
        {"upper-latin", ListStyle::UpperAlpha},
        {"lower-roman", ListStyle::LowerRoman},
        {"upper-roman", ListStyle::UpperRoman},
        // Drawn as decimal: numbered styles without a table of their own here.
        {"decimal-leading-zero", ListStyle::Decimal},
        {"cjk-decimal", ListStyle::Decimal},
    };
    for (const Keyword& k : kKeywords)
        if (k.name == lower) return k.style;
    return std::nullopt;
}

// The values of page-break-* and break-* that force a page break (avoid only asks, and is
// not honoured).
bool forces_page_break(std::string_view value) {
    return value == "always" || value == "page" || value == "left" || value == "right" ||
           value == "recto" || value == "verso";
}

// list-style: the marker keyword among its pieces (position and image are not drawn).
void apply_list_style_shorthand(ComputedStyle& style, std::string_view lower) {
    for (std::string_view piece : css_value_tokens(lower)) {
        if (auto type = parse_list_style(piece)) {
            style.list_style = *type;
            return;
        }
    }
}

// The user agent's list markers: ol numbers, ul bullets by nesting (disc, circle, square).
// A list inside another has no margins above and below, as in browsers.
void start_list_style(ComputedStyle& style, const ComputedStyle& parent, std::string_view tag) {
    const bool list = tag == "ol" || tag == "ul" || tag == "menu";
    if (list && parent.list_style != ListStyle::Initial)
        style.margin[kTop] = style.margin[kBottom] = 0;
    if (tag == "ol") {
        style.list_style = ListStyle::Decimal;
    } else if (tag == "ul" || tag == "menu") {
        const ListStyle outer = parent.list_style;
        style.list_style = outer == ListStyle::Initial ? ListStyle::Disc
                           : outer == ListStyle::Circle || outer == ListStyle::Square
                               ? ListStyle::Square
                               : ListStyle::Circle;
    }
}

// min-width or max-width: a length (em of the element's size) or, for max-width, a percentage
// of the containing block; none (and, for min-width, auto) lifts the bound.
void apply_width_bound(ComputedStyle& style, bool is_max, std::string_view lower) {
    if (lower == "none" || (!is_max && lower == "auto")) {
        if (is_max) {
            style.max_width = std::numeric_limits<float>::max();
            style.max_width_percent = -1;
        } else {
            style.min_width = 0;
        }
        return;
    }
    const Length l = parse_length(lower);
    if (l.unit == LengthUnit::Auto || !(l.value >= 0) || std::isinf(l.value)) return;
    if (l.unit == LengthUnit::Percent) {
        if (is_max) {
            style.max_width = std::numeric_limits<float>::max();
            style.max_width_percent = l.value;
        }
        return;
    }
    const float px = l.unit == LengthUnit::Em ? l.value * style.font_size : l.value;
    if (is_max) {
        style.max_width = px;
        style.max_width_percent = -1;
    } else {
        style.min_width = px;
    }
}

// hr as browsers draw it: a 1px inset rule in grey, half an em above and below.
void start_reading_rule(ComputedStyle& style) {
    constexpr Color kGray{128, 128, 128};
    style.color = kGray;
    style.height = Length{};
    style.border_width = {1, 1, 1, 1};
    style.border_style.fill(BorderStyle::Solid);
    style.border_side_color = {};
    const float margin = style.font_size * 0.5f;
    style.margin = {margin, 0, margin, 0};
    style.margin_auto = {false, true, false, true};
}

// An HTML dimension value: leading white space, digits with an optional fraction, then a
// percent sign or anything else (ignored).
std::optional<Length> parse_dimension(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\f' || text[i] == '\r'))
        ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start) return std::nullopt;
    if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    const auto number = parse_number(text.substr(start, i - start));
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const bool percent = i < text.size() && text[i] == '%';
    return Length{percent ? LengthUnit::Percent : LengthUnit::Px, *number};
}

}  // namespace

bool takes_dimension_hints(std::string_view tag) {
    return tag == "img";
}

void apply_dimension_hints(ComputedStyle& style, std::optional<std::string_view> width,
                           std::optional<std::string_view> height) {
    if (width) {
        if (auto w = parse_dimension(*width)) style.width = *w;
    }
    if (height) {
        if (auto h = parse_dimension(*height)) style.height = *h;
    }
}

void inherit_reading_fields(ComputedStyle& style, const ComputedStyle& parent,
                            std::string_view tag) {
    // The user agent's other monospace tags, set as code and kbd are.
    if (tag == "samp" || tag == "tt") {
        style.font_family = "monospace";
        style.font_size = 14;
    }
    // Highlighted text, black on yellow as browsers mark it.
    if (tag == "mark") {
        style.background = Color{255, 255, 0, 255};
        style.color = Color{0, 0, 0, 255};
    }
    if (!keeps_own_size(tag))
        style.font_size = parent.font_size * (style.font_size / kUserAgentBaseSize);
    if (pre_by_default(tag)) style.white_space = WhiteSpace::Pre;
    start_reading_borders(style);
    start_reading_table_style(style, parent, tag);
    if (tag == "hr") start_reading_rule(style);
    if (tag == "body") style.margin = {8, 8, 8, 8};
    start_list_style(style, parent, tag);
    // An image's size comes from its attributes, its rules or the image itself (layout).
    if (tag == "img") style.width = style.height = Length{};
}

bool apply_reading_property(ComputedStyle& style, Property property, std::string_view lower_value,
                            FontSizeBases bases, PendingLineHeight& pending) {
    static const Property font_size = property_from_name("font-size");
    static const Property line_height = property_from_name("line-height");
    static const Property color = property_from_name("color");
    static const Property background = property_from_name("background");
    static const Property background_color = property_from_name("background-color");
    if (property == color) {
        if (auto c = parse_reading_color(lower_value)) style.color = *c;
        return true;
    }
    if (property == background || property == background_color) {
        apply_background(style, lower_value, property == background);
        return true;
    }
    if (apply_reading_border(style, property, lower_value)) return true;
    if (apply_reading_table_property(style, property, lower_value)) return true;
    static const Property box_sizing = property_from_name("box-sizing");
    static const Property min_width = property_from_name("min-width");
    static const Property max_width = property_from_name("max-width");
    if (property == box_sizing) {
        if (lower_value == "border-box") style.border_box = true;
        if (lower_value == "content-box") style.border_box = false;
        return true;
    }
    if (property == min_width || property == max_width) {
        apply_width_bound(style, property == max_width, lower_value);
        return true;
    }
    static const Property page_break_before = property_from_name("page-break-before");
    static const Property page_break_after = property_from_name("page-break-after");
    static const Property break_before = property_from_name("break-before");
    static const Property break_after = property_from_name("break-after");
    if (property == page_break_before || property == break_before) {
        style.page_break_before = forces_page_break(lower_value);
        return true;
    }
    if (property == page_break_after || property == break_after) {
        style.page_break_after = forces_page_break(lower_value);
        return true;
    }
    static const Property list_style_type = property_from_name("list-style-type");
    static const Property list_style = property_from_name("list-style");
    if (property == list_style_type) {
        if (auto type = parse_list_style(lower_value)) style.list_style = *type;
        return true;
    }
    if (property == list_style) {
        apply_list_style_shorthand(style, lower_value);
        return true;
    }
    if (property == font_size) return apply_font_size_keyword(style, lower_value, bases);
    if (apply_reading_length_property(style, property, lower_value, bases.root)) return true;
    if (property != line_height) return false;
    if (lower_value == "normal") {
        style.line_height = kNormalLineHeight;
        style.line_height_px = 0;
        pending.length.reset();
        return true;
    }
    if (const auto number = parse_number(lower_value)) {
        if (!(*number >= 0) || std::isinf(*number)) return true;
        style.line_height = *number;
        style.line_height_px = 0;
        pending.length.reset();
        return true;
    }
    const Length length = parse_length(lower_value);
    if (length.unit != LengthUnit::Auto && length.value >= 0 && std::isfinite(length.value))
        pending.length = length;
    return true;
}

void finish_reading_style(ComputedStyle& style, const ComputedStyle& parent,
                          const PendingLineHeight& pending) {
    if (pending.length) {
        const Length l = *pending.length;
        const float px = l.unit == LengthUnit::Px   ? l.value
                         : l.unit == LengthUnit::Em ? l.value * style.font_size
                                                    : l.value * style.font_size / 100.0f;
        // A length of 0 stands for "the factor applies"; the thinnest line it can give is
        // what a tiny positive length gives.
        style.line_height_px = px > 0 ? px : 1e-6f;
    }
    finish_reading_borders(style);
    // Decorations reach every descendant's text, whatever it says itself; not into an
    // atomic inline, whose content is its own.
    if (parent.underline && style.display != Display::InlineBlock) style.underline = true;
}

ComputedStyle reading_root_parent_style(ComputedStyle html_style) {
    html_style.line_height = kNormalLineHeight;
    return html_style;
}

}  // namespace ovix
