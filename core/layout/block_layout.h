// Block formatting: box sizing and the vertical flow of a block's children.
#pragma once

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Lays out the block box `box` made for `node`, whose margin box starts at
// (x, y) inside a containing block of content width `available`. Writes the
// box's geometry, creates the boxes of its content, and returns its
// margin-box height. A hidden node takes no space and is left untouched.
float layout_block(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x, float y,
                   float available);

// Reading mode: lays out a table cell in its box at (x, 0), `width` wide (its columns'
// border box); the table moves it to its row. Returns its border-box height.
float layout_reading_cell(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                          float width);

}  // namespace ovix
