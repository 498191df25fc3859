// Hidden flags: a node is hidden when it or an ancestor has display none.
#include <cassert>

#include "style/cascade.h"

namespace ovix {

std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles) {
    assert(check_document_arena(doc) && styles.size() == doc.nodes.size());
    // Every parent is made before its children, so one pass in id order sees each
    // parent's flag first.
    std::vector<bool> hidden(doc.nodes.size(), false);
    hidden[doc.root] = styles[doc.root].display == Display::None;
    for (NodeId id = doc.root + 1; id < doc.nodes.size(); ++id)
        hidden[id] = hidden[doc.nodes.parent(id)] || styles[id].display == Display::None;
    return hidden;
}

}  // namespace ovix
