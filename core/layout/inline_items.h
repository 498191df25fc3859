// The units of an inline run before line breaking.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "layout/inline_item.h"
#include "layout/layout_context.h"
#include "layout/text_measure.h"

namespace ovix {

// Width of an atomic inline box: its px width, otherwise the image default.
float inline_block_width(const ComputedStyle& s);
float inline_block_height(const ComputedStyle& s);

// Cuts a run (node ids in document order) into items; text nodes split at
// every change of character class.
// `items` is cleared first and its storage reused.
void build_inline_items(LayoutContext& ctx, std::span<const NodeId> run,
                        LargeVector<InlineItem>& items);

}  // namespace ovix
