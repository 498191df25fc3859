// Queries over a parsed document. Walks use an explicit stack, so depth never matters.
#include <vector>

#include "html/html_parser.h"
#include "unicode/unicode.h"

namespace ovix {
namespace {

bool is_element_named(const Document& doc, NodeId id, std::string_view name) {
    const Node& node = doc.nodes[id];
    return node.kind == NodeKind::Element && node.text == name;
}

}  // namespace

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
    return listed == nodes.size() - 1;
}

std::string document_title(const Document& doc) {
    std::string title;
    walk_tree(doc, [&](NodeId id) {
        if (!is_element_named(doc, id, "title")) return true;
        // Every text child in turn; the last one stands.
        for (NodeId child : doc.nodes[id].children)
            if (doc.nodes[child].kind == NodeKind::Text)
                title.assign(trim_white_space(doc.nodes[child].text));
        return title.empty();  // a blank title leaves the way open for a later one
    });
    return title;
}

std::string collect_style_text(const Document& doc) {
    std::string text;
    walk_tree(doc, [&](NodeId id) {
        if (!is_element_named(doc, id, "style")) return true;
        for (NodeId child : doc.nodes[id].children)
            if (doc.nodes[child].kind == NodeKind::Text) text += doc.nodes[child].text;
        text += '\n';
        return true;
    });
    return text;
}

}  // namespace ovix
