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

// The marker box of the item whose box `item_box` was just made: pushed before the item's
// content so that the marker is painted, copied and read before it. None for list-style none.
BoxId reserve_list_marker(LayoutContext& ctx, LayoutTree& tree, NodeId item, BoxId item_box);

// Once the item is laid out: sets `marker` (from reserve_list_marker) right-aligned against the
// item's content box on its first line, holding `number`. An item without lines leaves it
// unplaced, and it draws nothing.
void place_list_marker(LayoutContext& ctx, LayoutTree& tree, NodeId item, BoxId item_box,
                       BoxId marker, std::int32_t number);

}  // namespace ovix
