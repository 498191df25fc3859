// Placeholder until the cascade lands: every node keeps the default style.
#include "style/cascade.h"

namespace ovix {

std::vector<ComputedStyle> compute_styles(const Document& doc, const Stylesheet&) {
    return std::vector<ComputedStyle>(doc.nodes.size(), default_style());
}

std::vector<bool> compute_hidden(const Document& doc, const std::vector<ComputedStyle>&) {
    return std::vector<bool>(doc.nodes.size(), false);
}

bool matches_compound(const Document&, NodeId, const CompoundSelector&) { return false; }
bool matches_selector(const Document&, NodeId, const Selector&) { return false; }

}  // namespace ovix
