// The link rectangles of a finished box list, one per link element.
#pragma once

#include <vector>

#include "html/document.h"
#include "layout/layout_tree.h"
#include "render/link_region.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

std::vector<LinkRegion> collect_link_regions(const LayoutTree& tree, const Document& doc,
                                             const StyleTable& styles);

}  // namespace ovix
