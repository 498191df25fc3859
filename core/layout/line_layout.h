// Inline formatting: greedy line filling, line placement and inline text.
#pragma once

#include <span>

#include "layout/inline_items.h"
#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Lays out a run of inline nodes with its first line's top at y and its left
// content edge at x, creating Line and InlineBlock boxes under `parent`.
// Returns the sum of the line heights (0 when the run holds only white space).
float layout_inline_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                        float available, std::span<const NodeId> run, TextAlign align);

// Places one line of items and returns its height.
float layout_line(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                  float available, std::span<const InlineItem> items, TextAlign align);

// Appends one fragment per visible non-blank text node inside `node`, in
// document order from `pen`, and returns the width used.
float place_inline_text(LayoutContext& ctx, LayoutTree& tree, NodeId node, float pen,
                        float baseline, BoxId line);

}  // namespace ovix
