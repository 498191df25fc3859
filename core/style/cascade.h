// Computed styles and hidden flags for every node of a document.
#pragma once

#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "render_mode.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// One style per node, indexed by node id. Reading mode inherits font sizes and white space,
// computes line-height as CSS does, carries underlines down and names the shell's faces.
StyleTable compute_styles(const Document& doc, const Stylesheet& sheet,
                          RenderMode mode = RenderMode::Exact);

// One flag per node: the node or an ancestor has display none.
std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles);

}  // namespace ovix
