// Single-line flex layout: a row shares free width among growing items, a
// column stacks its items with a gap.
#pragma once

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Creates and lays out the item boxes of the flex container `box` inside its
// content box at (cx, cy) of width cw; returns the content height.
float layout_flex(LayoutContext& ctx, LayoutTree& tree, BoxId box, float cx, float cy, float cw,
                  const ComputedStyle& style);

}  // namespace ovix
