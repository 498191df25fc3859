// Hidden flags: a node is hidden when it or an ancestor has display none; in reading mode also
// what browsers hide without a style rule of their own (the `hidden` attribute, the content of
// a closed `details`).
#include <cassert>
#include <unordered_map>

#include "style/cascade.h"

namespace ovix {

namespace {

// The first summary element among the children of `details`, or kNoNode.
NodeId first_summary(const Document& doc, NodeId details) {
    for (NodeId child : doc.nodes.children(details))
        if (doc.nodes.kind(child) == NodeKind::Element && tag_name(doc, child) == "summary")
            return child;
    return kNoNode;
}

// Reading mode: hidden by the user agent's rules for attributes and `details`. A closed
// details shows only its first summary element.
bool hidden_by_user_agent(const Document& doc, NodeId id, NodeId parent,
                          std::unordered_map<NodeId, NodeId>& summaries) {
    if (doc.nodes.kind(id) == NodeKind::Element && get_attr(doc, id, "hidden")) return true;
    if (tag_name(doc, parent) != "details" || get_attr(doc, parent, "open")) return false;
    auto it = summaries.find(parent);
    if (it == summaries.end()) it = summaries.emplace(parent, first_summary(doc, parent)).first;
    return it->second != id;
}

}  // namespace

std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles, RenderMode mode) {
    assert(check_document_arena(doc) && styles.size() == doc.nodes.size());
    // Every parent is made before its children, so one pass in id order sees each
    // parent's flag first.
    std::vector<bool> hidden(doc.nodes.size(), false);
    hidden[doc.root] = styles[doc.root].display == Display::None;
    const bool reading = mode == RenderMode::Reading;
    std::unordered_map<NodeId, NodeId> summaries;  // closed details -> its first summary
    for (NodeId id = doc.root + 1; id < doc.nodes.size(); ++id) {
        const NodeId parent = doc.nodes.parent(id);
        hidden[id] = hidden[parent] || styles[id].display == Display::None;
        if (reading && !hidden[id]) hidden[id] = hidden_by_user_agent(doc, id, parent, summaries);
    }
    return hidden;
}

}  // namespace ovix
