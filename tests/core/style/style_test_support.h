// Helpers for the style tests: a readable diff of two styles and a small
// document builder.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "html/document.h"
#include "html/document_builder.h"
#include "style/computed_style.h"

namespace ovix::testing_support {

// %g keeps six significant digits, so 18.7f prints as "18.7" although its exact value is slightly
// larger. Floats that differ only beyond the sixth digit give the same text. Negative zero prints
// as "-0" and infinity as "inf", which the number tests rely on.
inline std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

inline std::string color(Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The number held by an Auto length is dropped, so two Auto lengths count as equal whatever their
// values.
inline std::string length(Length l) {
    switch (l.unit) {
        case LengthUnit::Auto:
            return "auto";
        case LengthUnit::Px:
            return number(l.value) + "px";
        case LengthUnit::Em:
            return number(l.value) + "em";
        case LengthUnit::Percent:
            return number(l.value) + "%";
    }
    // Reached by a unit that no case handles. Leaving out a default label lets compilers warn when
    // a new enumerator lacks a case.
    return "?";
}

// Prints in index order, which is top, right, bottom, left: the ul padding "0,0,0,40" is a left
// padding.
inline std::string sides(const Sides& s) {
    return number(s[0]) + "," + number(s[1]) + "," + number(s[2]) + "," + number(s[3]);
}

inline std::string display(Display d) {
    switch (d) {
        case Display::Block:
            return "Block";
        case Display::Inline:
            return "Inline";
        case Display::InlineBlock:
            return "InlineBlock";
        case Display::Flex:
            return "Flex";
        case Display::None:
            return "None";
    }
    return "?";
}

inline std::string align(FlexAlign a) {
    switch (a) {
        case FlexAlign::Start:
            return "Start";
        case FlexAlign::Center:
            return "Center";
        case FlexAlign::End:
            return "End";
    }
    return "?";
}

// Overload resolution picks this or the flex version by argument type. Both can print "Center", so
// the field name in front is what tells them apart in a diff.
inline std::string align(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return "Left";
        case TextAlign::Center:
            return "Center";
        case TextAlign::Right:
            return "Right";
        case TextAlign::Justify:
            return "Justify";
    }
    return "?";
}

// The fields of `s` that differ from `base`, as "name=value" separated by spaces.
inline std::string describe_changes(const ComputedStyle& base, const ComputedStyle& s) {
    // The order of the calls below is the order of the output, and the user agent tests compare
    // whole strings. Moving a call breaks their expected texts, and a style field without a call
    // here can change unnoticed.
    std::string out;
    // The value text is built before the call even when nothing changed, so every value expression
    // must be valid for an unchanged field too.
    auto add = [&out](bool changed, const char* name, const std::string& value) {
        if (!changed) return;
        if (!out.empty()) out += ' ';
        out.append(name).append("=").append(value);
    };
    // Floats compare by their text so that NaN-free equal values drop out.
    auto differs = [](float a, float b) { return number(a) != number(b); };
    add(s.display != base.display, "display", display(s.display));
    add(s.color != base.color, "color", color(s.color));
    // The background may be absent, so it is read only after the test; "none" reports one that
    // base had and s lacks.
    add(s.background != base.background, "background",
        s.background ? color(*s.background) : "none");
    add(s.font_family != base.font_family, "font_family", s.font_family);
    add(differs(s.font_size, base.font_size), "font_size", number(s.font_size));
    add(s.font_weight != base.font_weight, "font_weight", std::to_string(s.font_weight));
    add(s.underline != base.underline, "underline", s.underline ? "1" : "0");
    add(differs(s.line_height, base.line_height), "line_height", number(s.line_height));
    add(s.text_align != base.text_align, "text_align", align(s.text_align));
    // Comparing the texts covers unit and number together: 2px and 2em differ, and so do 0px and
    // auto.
    add(length(s.width) != length(base.width), "width", length(s.width));
    add(length(s.height) != length(base.height), "height", length(s.height));
    add(differs(s.min_width, base.min_width), "min_width", number(s.min_width));
    add(differs(s.max_width, base.max_width), "max_width", number(s.max_width));
    add(differs(s.min_height, base.min_height), "min_height", number(s.min_height));
    add(differs(s.max_height, base.max_height), "max_height", number(s.max_height));
    add(sides(s.margin) != sides(base.margin), "margin", sides(s.margin));
    // One digit per side, so auto on the second and fourth sides reads "0101".
    std::string flags;
    for (bool f : s.margin_auto) flags += f ? '1' : '0';
    add(s.margin_auto != base.margin_auto, "margin_auto", flags);
    add(sides(s.padding) != sides(base.padding), "padding", sides(s.padding));
    add(sides(s.border_width) != sides(base.border_width), "border_width", sides(s.border_width));
    add(s.border_color != base.border_color, "border_color", color(s.border_color));
    add(differs(s.border_radius, base.border_radius), "border_radius", number(s.border_radius));
    add(s.flex_row != base.flex_row, "flex_row", s.flex_row ? "1" : "0");
    add(differs(s.flex_grow, base.flex_grow), "flex_grow", number(s.flex_grow));
    add(differs(s.column_gap, base.column_gap), "column_gap", number(s.column_gap));
    add(differs(s.row_gap, base.row_gap), "row_gap", number(s.row_gap));
    add(s.justify_content != base.justify_content, "justify_content", align(s.justify_content));
    add(s.align_items != base.align_items, "align_items", align(s.align_items));
    return out;
}

// Builds documents by hand: nodes 0, 1 and 2 are html, head and body.
class DocBuilder {
  public:
    // The order is essential: ids follow the order of insertion, and the constants for the html,
    // head and body nodes must match 0, 1 and 2. The first call passes kNoNode because the root
    // has no parent.
    DocBuilder() {
        builder_.add_element(kNoNode, "html");
        builder_.add_element(kHtmlNode, "head");
        builder_.add_element(kHtmlNode, "body");
    }

    // The parent must already be in the document: one of the fixed nodes or an id returned
    // earlier. The returned id indexes both the document's nodes and the computed style table.
    NodeId element(NodeId parent, std::string tag, std::vector<Attr> attrs = {}) {
        return builder_.add_element(parent, tag, attrs);
    }

    NodeId text(NodeId parent, std::string content) { return builder_.add_text(parent, content); }

    NodeId comment(NodeId parent) { return builder_.add_comment(parent); }

    // The document so far.
    Document doc() const {
        // Finishing a copy leaves builder_ untouched, so doc() can be const and be called several
        // times in one test, and nodes can still be added afterwards. Ids handed out earlier fit
        // every document made this way.
        DocumentBuilder copy = builder_;
        return copy.finish();
    }

  private:
    DocumentBuilder builder_;
};

}  // namespace ovix::testing_support
