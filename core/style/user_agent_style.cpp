#include "style/user_agent_style.h"

#include <algorithm>
#include <array>

namespace ovix {

namespace {

constexpr std::string_view kBlockTags[] = {
    "html",   "body",       "div",  "p",       "ul",    "ol",         "li",
    "table",  "tr",         "td",   "th",      "form",  "section",    "header",
    "footer", "nav",        "main", "article", "aside", "blockquote", "pre",
    "figure", "figcaption", "h1",   "h2",      "h3",    "h4",         "h5",
    "h6",     "hr",         "dl",   "dt",      "dd",    "fieldset",   "address",
};
constexpr std::string_view kHiddenTags[] = {"script", "style", "meta", "link", "title", "head"};

template <std::size_t N>
bool is_one_of(std::string_view tag, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), tag) != std::end(names);
}

Display display_for(std::string_view tag) {
    if (is_one_of(tag, kBlockTags)) return Display::Block;
    if (tag == "img") return Display::InlineBlock;
    if (is_one_of(tag, kHiddenTags)) return Display::None;
    return Display::Inline;
}

struct HeadingStyle {
    std::string_view tag;
    float font_size;
    float margin;
};
constexpr HeadingStyle kHeadings[] = {
    {"h1", 32.0f, 21}, {"h2", 24.0f, 19}, {"h3", 18.7f, 18},
    {"h4", 16.0f, 17}, {"h5", 13.3f, 16}, {"h6", 10.7f, 16},
};

constexpr Color kCellBorder{210, 210, 215};

void set_cell(ComputedStyle& s, std::uint16_t weight) {
    s.padding = {4, 6, 4, 6};
    s.border_width = {1, 1, 1, 1};
    s.border_color = kCellBorder;
    s.font_weight = weight;
}

void set_form_control(ComputedStyle& s) {
    s.border_width = {1, 1, 1, 1};
    s.border_color = {170, 170, 175};
    s.border_radius = 4;
    s.padding = {4, 8, 4, 8};
    s.font_size = 14;
}

void apply_tag_settings(ComputedStyle& s, std::string_view tag) {
    for (const HeadingStyle& heading : kHeadings) {
        if (heading.tag == tag) {
            s.font_size = heading.font_size;
            s.font_weight = 700;
            s.margin = {heading.margin, 0, heading.margin, 0};
            return;
        }
    }
    if (tag == "p") {
        s.margin = {16, 0, 16, 0};
    } else if (tag == "ul" || tag == "ol") {
        s.margin = {16, 0, 16, 0};
        s.padding = {0, 0, 0, 40};
    } else if (tag == "a") {
        s.color = {26, 80, 255};
        s.underline = true;
    } else if (tag == "b" || tag == "strong") {
        s.font_weight = 700;
    } else if (tag == "u") {
        s.underline = true;
    } else if (tag == "small") {
        s.font_size = 13;
    } else if (tag == "code" || tag == "kbd") {
        s.font_family = "monospace";
        s.font_size = 14;
    } else if (tag == "pre") {
        s.font_family = "monospace";
        s.font_size = 14;
        s.padding = {12, 12, 12, 12};
        s.background = Color{245, 245, 245};
        s.border_radius = 6;
    } else if (tag == "blockquote") {
        s.padding = {4, 16, 4, 16};
        s.border_width = {0, 0, 0, 4};
        s.color = {90, 90, 90};
        s.border_color = {200, 200, 200};
    } else if (tag == "hr") {
        s.border_width = {1, 0, 0, 0};
        s.border_color = kCellBorder;
        s.margin = {16, 0, 16, 0};
        s.height = {LengthUnit::Px, 1};
    } else if (tag == "td") {
        set_cell(s, 400);
    } else if (tag == "th") {
        set_cell(s, 700);
    } else if (tag == "input" || tag == "textarea" || tag == "select") {
        set_form_control(s);
    } else if (tag == "button") {
        set_form_control(s);
        s.background = Color{240, 240, 245};
    } else if (tag == "img") {
        s.width = {LengthUnit::Px, kImageWidth};
        s.height = {LengthUnit::Px, kImageHeight};
        s.border_radius = 2;
    }
}

}  // namespace

ComputedStyle user_agent_style(std::string_view tag) {
    ComputedStyle style = default_style();
    style.display = display_for(tag);
    apply_tag_settings(style, tag);
    return style;
}

OwnInheritedFields user_agent_own_inherited_fields(std::string_view tag) {
    constexpr std::string_view kOwnWeight[] = {"h1", "h2", "h3",     "h4", "h5",
                                               "h6", "b",  "strong", "td", "th"};
    OwnInheritedFields own;
    own.color = tag == "a" || tag == "blockquote";
    own.font_family = tag == "code" || tag == "kbd" || tag == "pre";
    own.font_weight = is_one_of(tag, kOwnWeight);
    return own;
}

}  // namespace ovix
