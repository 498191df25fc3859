// Reading mode: an inline run's leaves cut into atoms, with white space processed and the
// line-break opportunities between them marked.
#pragma once

#include <span>
#include <vector>

#include "layout/layout_context.h"
#include "layout/reading_atom.h"

namespace ovix {

// `leaves`: text nodes, br and wbr elements and inline blocks, in document order.
// `atoms` is cleared first.
void build_reading_atoms(LayoutContext& ctx, std::span<const NodeId> leaves,
                         LargeVector<ReadingAtom>& atoms);

}  // namespace ovix
