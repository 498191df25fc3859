// Turns the finished box list into display commands and link regions.
#pragma once

#include <optional>
#include <vector>

#include "html/document.h"
#include "layout/layout_tree.h"
#include "render/display_list.h"
#include "style/computed_style.h"

namespace ovix {

std::vector<DisplayCommand> build_display_list(const LayoutTree& tree, const Document& doc,
                                               const std::vector<ComputedStyle>& styles);

std::vector<LinkRegion> collect_link_regions(const LayoutTree& tree, const Document& doc,
                                             const std::vector<ComputedStyle>& styles);

// The node itself or its closest ancestor named "a".
std::optional<NodeId> nearest_anchor(const Document& doc, NodeId node);

}  // namespace ovix
