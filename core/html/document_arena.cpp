// What every stage after parsing relies on in a document, stated as a check.
#include <vector>

#include "html/document.h"

namespace ovix {

// Walks the ids once in ascending order and returns false at the first broken rule. Range checks
// come first because the later steps read through views built from the records. A parent must have
// a smaller id than its child, so its depth is already computed when the child needs it.
bool check_document_arena(const Document& doc) {
    const auto& nodes = doc.nodes;
    if (!nodes.records_in_range()) return false;
    if (doc.root != kHtmlNode || nodes.size() <= kBodyNode) return false;
    if (nodes[kHtmlNode].parent != kNoNode) return false;
    constexpr std::string_view kSkeleton[] = {"html", "head", "body"};
    std::vector<std::uint32_t> depth(nodes.size(), 0);
    std::size_t listed = 0;
    for (NodeId id = 0; id < nodes.size(); ++id) {
        const Node& node = nodes[id];
        const bool skeleton_name =
            node.kind == NodeKind::Element &&
            (node.text == "html" || node.text == "head" || node.text == "body");
        if (id <= kBodyNode ? !skeleton_name || node.text != kSkeleton[id] : skeleton_name)
            return false;
        if (id != kHtmlNode) {
            if (node.parent >= id || (id <= kBodyNode && node.parent != kHtmlNode)) return false;
            depth[id] = depth[node.parent] + 1;
            if (depth[id] > kMaxTreeDepth) return false;
        }
        if (node.kind != NodeKind::Element && !node.children.empty()) return false;
        NodeId previous = id;
        for (const NodeId child : node.children) {
            if (child <= previous || child >= nodes.size() || nodes[child].parent != id)
                return false;
            previous = child;
        }
        listed += node.children.size();
    }
    // A listed child names its lister as parent and ids ascend within a list, so no node is
    // counted twice; a total of size minus one means that just html is unlisted.
    return listed == nodes.size() - 1;
}

}  // namespace ovix
