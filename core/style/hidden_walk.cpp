// Hidden flags: a node is hidden when it or an ancestor has display none.
#include "style/cascade.h"

namespace ovix {

std::vector<bool> compute_hidden(const Document& doc, const std::vector<ComputedStyle>& styles) {
    std::vector<bool> hidden(doc.nodes.size(), false);
    if (doc.root >= doc.nodes.size()) return hidden;
    auto is_none = [&](NodeId id) {
        return id < styles.size() && styles[id].display == Display::None;
    };
    // Explicit stack of nodes whose flag is set; children take it over.
    std::vector<NodeId> stack{doc.root};
    hidden[doc.root] = is_none(doc.root);
    while (!stack.empty()) {
        const NodeId node = stack.back();
        stack.pop_back();
        for (NodeId child : doc.nodes[node].children) {
            hidden[child] = hidden[node] || is_none(child);
            stack.push_back(child);
        }
    }
    return hidden;
}

}  // namespace ovix
