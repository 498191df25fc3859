// Reading mode's outline of a page for assistive technology and printing: the elements whose
// role the painted text cannot tell (headings, lists and their items, quotes, preformatted
// text, tables, figures, images with their text) with their nesting and boxes, and where the
// page asks for a page break.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/layout_tree.h"
#include "style/style_table.h"

namespace ovix {

// An entry holds its box by id: the box gives the element (its role, an image's alt text) and
// its border box, so the outline of a page of many table cells stays small.
struct OutlineEntry {
    BoxId box = kNoBox;
    std::uint32_t depth = 0;  // how many entries hold it
};

struct PageOutline {
    std::vector<OutlineEntry> entries;  // in document order
    std::vector<float> breaks;          // page positions of forced page breaks, ascending
};

// An entry as the result document carries it.
struct OutlineItem {
    std::string_view role;             // the element's tag name: h1..h6, ul, ol, li, table, img...
    std::uint32_t depth = 0;           // how many entries hold it
    float x = 0, y = 0, w = 0, h = 0;  // its border box
    std::string_view name;             // an image's alt text; empty otherwise
};

OutlineItem outline_item(const LayoutTree& tree, const Document& doc, const OutlineEntry& entry);

// Whether a tag's elements get an outline entry.
bool has_outline_role(std::string_view tag);

// The outline of a laid-out page: an entry for each box of an element with an outline role
// (an image only with a non-empty alt), and a break above each block whose style asks for one
// before it and below each that asks for one after it.
PageOutline collect_page_outline(const LayoutTree& tree, const Document& doc,
                                 const StyleTable& styles);

}  // namespace ovix
