#include "style/apply_declaration.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "style/number_reader.h"
#include "style/value_readers.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

constexpr std::uint16_t kBoldWeight = 700;
constexpr std::uint16_t kNormalWeight = 400;

std::optional<Display> parse_display(std::string_view lower) {
    if (lower == "block") return Display::Block;
    if (lower == "inline") return Display::Inline;
    if (lower == "inline-block") return Display::InlineBlock;
    if (lower == "flex") return Display::Flex;
    if (lower == "none") return Display::None;
    return std::nullopt;
}

// An unsigned 16-bit decimal integer with an optional leading "+".
std::optional<std::uint16_t> parse_weight_number(std::string_view text) {
    if (text.starts_with("+")) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

void apply_font_weight(ComputedStyle& style, std::string_view lower) {
    const int weight = style.font_weight;
    if (lower == "bold") {
        style.font_weight = kBoldWeight;
    } else if (lower == "bolder") {
        style.font_weight = static_cast<std::uint16_t>(std::min(weight + 200, 900));
    } else if (lower == "lighter") {
        style.font_weight = static_cast<std::uint16_t>(std::max(weight - 200, 100));
    } else if (lower == "normal") {
        style.font_weight = kNormalWeight;
    } else if (auto number = parse_weight_number(lower)) {
        style.font_weight = *number;
    }
}

void apply_font_size(ComputedStyle& style, std::string_view value, float parent_font_size) {
    const Length length = parse_length(value);
    float size = 0;
    switch (length.unit) {
        case LengthUnit::Px:
            size = length.value;
            break;
        case LengthUnit::Em:
            size = length.value * parent_font_size;
            break;
        case LengthUnit::Percent:
            size = length.value * parent_font_size / 100.0f;
            break;
        case LengthUnit::Auto:
            return;
    }
    // Written so that a not-a-number product (0em of an infinite size) also gives 1.
    style.font_size = size >= 1.0f ? size : 1.0f;
}

void apply_line_height(ComputedStyle& style, std::string_view value) {
    float factor = 0;
    if (auto number = parse_number(value)) {
        factor = *number;
    } else {
        const Length length = parse_length(value);
        if (length.unit != LengthUnit::Px) return;
        factor = length.value / std::max(style.font_size, 1.0f);
    }
    if (std::isnan(factor)) return;  // infinite pixels over an infinite font size
    style.line_height = factor;
}

std::string_view strip_double_quotes(std::string_view value) {
    while (value.starts_with('"')) value.remove_prefix(1);
    while (value.ends_with('"')) value.remove_suffix(1);
    return value;
}

void set_background(ComputedStyle& style, std::string_view value, std::string_view lower) {
    if (lower == "transparent") {
        style.background.reset();
    } else if (auto color = parse_color(value)) {
        style.background = color;
    }
}

void set_if_px(float& field, std::string_view value) {
    const Length length = parse_length(value);
    if (length.unit == LengthUnit::Px) field = length.value;
}

void set_margin_side(ComputedStyle& style, Side side, std::string_view value) {
    const Length length = parse_length(value);
    style.margin[side] = resolve_length(length);
    style.margin_auto[side] = length.unit == LengthUnit::Auto;
}

float resolved(std::string_view value) {
    return resolve_length(parse_length(value));
}

void apply_gap(ComputedStyle& style, std::string_view value) {
    const std::vector<std::string_view> tokens = white_space_tokens(value);
    if (tokens.empty()) return;
    style.row_gap = resolved(tokens[0]);
    style.column_gap = tokens.size() > 1 ? resolved(tokens[1]) : style.row_gap;
}

void apply_flex(ComputedStyle& style, std::string_view value) {
    const std::vector<std::string_view> tokens = white_space_tokens(value);
    const std::optional<float> grow = tokens.empty() ? std::nullopt : parse_number(tokens[0]);
    style.flex_grow = grow.value_or(0.0f);
}

}  // namespace

void apply_property(ComputedStyle& style, Property property, std::string_view value,
                    std::string_view lower, float parent_font_size) {
    switch (property) {
        case Property::Unknown:
            break;
        case Property::Display:
            if (auto display = parse_display(lower)) style.display = *display;
            break;
        case Property::Color:
            if (auto color = parse_color(value)) style.color = *color;
            break;
        case Property::Background:
        case Property::BackgroundColor:
            set_background(style, value, lower);
            break;
        case Property::FontSize:
            apply_font_size(style, value, parent_font_size);
            break;
        case Property::FontWeight:
            apply_font_weight(style, lower);
            break;
        case Property::FontFamily:
            style.font_family = std::string(strip_double_quotes(value));
            break;
        case Property::TextAlign:
            style.text_align = parse_align(value);
            break;
        case Property::TextDecoration:
            style.underline = lower.find("none") == std::string_view::npos;
            break;
        case Property::Width:
            style.width = parse_length(value);
            break;
        case Property::Height:
            style.height = parse_length(value);
            break;
        case Property::MinWidth:
            set_if_px(style.min_width, value);
            break;
        case Property::MaxWidth:
            set_if_px(style.max_width, value);
            break;
        case Property::MinHeight:
            set_if_px(style.min_height, value);
            break;
        case Property::MaxHeight:
            set_if_px(style.max_height, value);
            break;
        case Property::Margin: {
            const MarginSides margins = parse_margin_shorthand(value);
            style.margin = margins.values;
            style.margin_auto = margins.is_auto;
            break;
        }
        case Property::MarginTop:
            set_margin_side(style, kTop, value);
            break;
        case Property::MarginRight:
            set_margin_side(style, kRight, value);
            break;
        case Property::MarginBottom:
            set_margin_side(style, kBottom, value);
            break;
        case Property::MarginLeft:
            set_margin_side(style, kLeft, value);
            break;
        case Property::Padding:
            style.padding = parse_sides(value);
            break;
        case Property::PaddingTop:
            style.padding[kTop] = resolved(value);
            break;
        case Property::PaddingRight:
            style.padding[kRight] = resolved(value);
            break;
        case Property::PaddingBottom:
            style.padding[kBottom] = resolved(value);
            break;
        case Property::PaddingLeft:
            style.padding[kLeft] = resolved(value);
            break;
        case Property::Border:
            style.border_width.fill(resolved(value));
            break;
        case Property::BorderTop:
            style.border_width[kTop] = resolved(value);
            break;
        case Property::BorderRight:
            style.border_width[kRight] = resolved(value);
            break;
        case Property::BorderBottom:
            style.border_width[kBottom] = resolved(value);
            break;
        case Property::BorderLeft:
            style.border_width[kLeft] = resolved(value);
            break;
        case Property::BorderWidth:
            style.border_width = parse_sides(value);
            break;
        case Property::BorderColor:
            if (auto color = parse_color(value)) style.border_color = *color;
            break;
        case Property::BorderRadius:
            set_if_px(style.border_radius, value);
            break;
        case Property::LineHeight:
            apply_line_height(style, value);
            break;
        case Property::FlexDirection:
            style.flex_row = lower.find("column") == std::string_view::npos;
            break;
        case Property::JustifyContent:
            style.justify_content = parse_align(value);
            break;
        case Property::AlignItems:
            style.align_items = parse_align(value);
            break;
        case Property::Flex:
            apply_flex(style, value);
            break;
        case Property::FlexGrow:
            if (auto grow = parse_number(value)) style.flex_grow = *grow;
            break;
        case Property::Gap:
            apply_gap(style, value);
            break;
        case Property::ColumnGap:
            style.column_gap = resolved(value);
            break;
        case Property::RowGap:
            style.row_gap = resolved(value);
            break;
    }
}

void apply_declaration(ComputedStyle& style, std::string_view property, std::string_view value,
                       float parent_font_size) {
    const Property resolved_property = property_from_name(property);
    if (resolved_property == Property::Unknown) return;
    apply_property(style, resolved_property, value, to_lower(value), parent_font_size);
}

}  // namespace ovix
