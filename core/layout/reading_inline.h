// Reading mode's inline formatting: lines broken where the Unicode rules allow, white space
// as CSS sets it, inline elements that wrap with the text around them, justified lines, and
// line boxes as tall as CSS 2.1 makes them.
#pragma once

#include <span>

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Lays out the inline leaves of a run (text nodes, br and wbr elements, inline blocks, in
// document order) with the first line's top at y, creating Line and InlineBlock boxes under
// `parent`; `block` is the style of the block that holds the run. Returns the lines' height.
float layout_reading_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                         float available, std::span<const NodeId> leaves,
                         const ComputedStyle& block);

}  // namespace ovix
