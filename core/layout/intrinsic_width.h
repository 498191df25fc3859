// Unbroken width of an element's text content.
#pragma once

#include <vector>

#include "layout/layout_context.h"

namespace ovix {

// The sum over the node's visible children of the measured text of a text child
// (at the node's own font size) and the intrinsic width of an element child;
// margins, padding, borders and display are ignored. Measured once per layout
// and then remembered in `ctx`.
float intrinsic_width(LayoutContext& ctx, NodeId node);

}  // namespace ovix
