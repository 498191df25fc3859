// The link rectangles of a finished box list, one per link element.
#pragma once

#include "html/document.h"
#include "layout/layout_tree.h"
#include "memory/large_block.h"
#include "render/link_region.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// A page of links has one region per link, so the list can grow as long as the page.
using LinkRegions = LargeVector<LinkRegion>;

LinkRegions collect_link_regions(const LayoutTree& tree, const Document& doc,
                                 const StyleTable& styles);

}  // namespace ovix
