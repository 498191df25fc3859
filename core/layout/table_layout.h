// Reading mode's tables: a table's captions, row groups, rows and cells laid out with the
// automatic table layout of CSS 2.1, in separate or collapsed borders.
#pragma once

#include <span>

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Lays out the table element `node` in its Block box `box`: its top margin is already
// above y, its margin box starts at x in a container `available` wide. Returns the height
// from y to the table's bottom border edge, its captions included.
float layout_reading_table(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                           float y, float available);

// Lays out stray table parts (rows, cells, row groups without a table) under `parent` as
// the anonymous table CSS wraps them in, which has no box of its own and takes its spacing
// from `parent_style`. Returns its height.
float layout_anonymous_table(LayoutContext& ctx, LayoutTree& tree, BoxId parent,
                             std::span<const NodeId> parts, float x, float y, float available,
                             const ComputedStyle& parent_style);

}  // namespace ovix
