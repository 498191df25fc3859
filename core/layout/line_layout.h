// Inline formatting: placing one line of items and the text inside them.
#pragma once

#include <span>

#include "layout/inline_items.h"
#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// Places one line of items and returns its height.
float layout_line(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                  float available, std::span<const InlineItem> items, TextAlign align);

// Appends one fragment per visible non-blank text node inside `node`, in
// document order from `pen`, and returns the width used.
float place_inline_text(LayoutContext& ctx, LayoutTree& tree, NodeId node, float pen,
                        float baseline, BoxId line);

}  // namespace ovix
