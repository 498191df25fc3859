// Placeholder until painting lands.
#include "render/paint.h"

namespace ovix {

// The list is empty for every page; no argument is read.
std::vector<DisplayCommand> build_display_list(const LayoutTree&, const Document&,
                                               const std::vector<ComputedStyle>&) {
    return {};
}

// The result is empty whatever links the page holds.
std::vector<LinkRegion> collect_link_regions(const LayoutTree&, const Document&,
                                             const std::vector<ComputedStyle>&) {
    return {};
}

// Callers get nullopt for every node.
std::optional<NodeId> nearest_anchor(const Document&, NodeId) { return std::nullopt; }

}  // namespace ovix
