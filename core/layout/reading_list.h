// Reading mode's list items: their numbers as HTML counts them (ol start and reversed, li
// value) and their markers, set outside the content box at the first line's baseline.
#pragma once

#include <cstdint>

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Counts the li children of one list element.
class ListNumbering {
  public:
    ListNumbering(const LayoutContext& ctx, NodeId list);
    // The number of the next item, `item`: its value attribute, or one on from the last.
    std::int32_t next(const LayoutContext& ctx, NodeId item);

  private:
    std::int64_t next_ = 1;
    int step_ = 1;
};

// Whether `node` is a list item that gets a number and maybe a marker.
bool is_list_item(const LayoutContext& ctx, NodeId node);

// Makes the marker box of the item laid out in `item_box` (a Marker child, holding `number`),
// right-aligned against the item's content box on its first line; none for an item without
// lines or with list-style none.
void place_list_marker(LayoutContext& ctx, LayoutTree& tree, NodeId item, BoxId item_box,
                       std::int32_t number);

}  // namespace ovix
