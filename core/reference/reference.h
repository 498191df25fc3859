// Reference forms that only tests call: each is compared there with the path render_page takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "layout/layout_tree.h"
#include "render/link_region.h"
#include "render/link_regions.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix::reference {

// Selector matching straight against the document, one selector at a time; the
// cascade matches through the selector index (style/compiled_match.cpp).
bool matches_compound(const Document& doc, NodeId node, const CompoundSelector& compound);
bool matches_selector(const Document& doc, NodeId node, const Selector& selector);

enum class CommandKind : std::uint8_t { Bg, Border, Text, Img };

// One painting command as an owned record; render_page streams them into the
// document instead (render/paint_boxes.h).
struct DisplayCommand {
    CommandKind kind = CommandKind::Bg;
    float x = 0;
    float y = 0;  // baseline for Text
    float w = 0;  // unused for Text
    float h = 0;  // unused for Text
    Color color;
    float radius = 0;            // Bg
    Sides widths{0, 0, 0, 0};    // Border: top, right, bottom, left
    float size = 0;              // Text: font size
    std::uint16_t weight = 400;  // Text
    std::string family;          // Text
    std::string text;            // Text: the run; Img: the source address
    bool underline = false;      // Text
    std::uint8_t align = 0;      // Text: 0 left, 1 center, 2 right or justify
};

std::vector<DisplayCommand> build_display_list(const LayoutTree& tree, const Document& doc,
                                               const StyleTable& styles);

// What the stages produce, before writing.
struct RenderResult {
    std::string title;
    float width = 0;
    float height = 0;
    std::vector<DisplayCommand> cmds;
    LinkRegions links;
};

// The result document of `result`, through the same writer as render_page.
std::string write_result(const RenderResult& result);

}  // namespace ovix::reference
