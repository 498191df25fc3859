// Computed styles and hidden flags for every node of a document.
#pragma once

#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// One style per node, indexed by node id.
StyleTable compute_styles(const Document& doc, const Stylesheet& sheet);

// One flag per node: the node or an ancestor has display none.
std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles);

}  // namespace ovix
