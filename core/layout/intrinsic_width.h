// Unbroken width of an element's text content.
#pragma once

#include <vector>

#include "layout/layout_context.h"

namespace ovix {

// For every node: the sum over its visible children of the measured text of a
// text child (at the node's own font size) and the intrinsic width of an
// element child. Margins, padding, borders and display are ignored.
std::vector<float> compute_intrinsic_widths(const Document& doc,
                                            const std::vector<ComputedStyle>& styles,
                                            const std::vector<bool>& hidden);

// The same for one node, measured once per layout and then remembered in `ctx`.
float intrinsic_width(const LayoutContext& ctx, NodeId node);

}  // namespace ovix
