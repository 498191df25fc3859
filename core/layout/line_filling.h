// Inline formatting: filling lines greedily from a run of inline nodes.
#pragma once

#include <span>

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Lays out a run of inline nodes with its first line's top at y and its left
// content edge at x, creating Line and InlineBlock boxes under `parent`.
// Returns the sum of the line heights (0 when the run holds only white space).
float layout_inline_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                        float available, std::span<const NodeId> run, TextAlign align);

}  // namespace ovix
