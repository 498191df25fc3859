// Hidden flags: a node is hidden when it or an ancestor has display none.
#include "style/cascade.h"

namespace ovix {

std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles) {
    std::vector<bool> hidden(doc.nodes.size(), false);
    if (doc.root >= doc.nodes.size()) return hidden;
    auto is_none = [&](NodeId id) {
        return id < styles.size() && styles[id].display == Display::None;
    };
    hidden[doc.root] = is_none(doc.root);

    // A parsed document creates every node after its parent, so one pass in id
    // order (which reads the styles front to back) sees each parent's flag first.
    bool parents_first = doc.root == 0;
    for (NodeId id = 1; parents_first && id < doc.nodes.size(); ++id) {
        const NodeId parent = doc.nodes[id].parent;
        if (parent >= id) {
            parents_first = false;
        } else {
            hidden[id] = hidden[parent] || is_none(id);
        }
    }
    if (parents_first) return hidden;

    // Any other arena: walk down from the root.
    hidden.assign(doc.nodes.size(), false);
    hidden[doc.root] = is_none(doc.root);
    std::vector<NodeId> stack{doc.root};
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
