// Reading mode's unbroken width of an element's content: its widest line when no line wraps
// (breaks only at br, kept new-lines and blocks), white space collapsed as layout does.
#pragma once

#include "layout/layout_context.h"

namespace ovix {

float reading_intrinsic_width(LayoutContext& ctx, NodeId node);

}  // namespace ovix
