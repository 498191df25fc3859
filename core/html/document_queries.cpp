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

// Calls visit(id) for every node in pre-order from the root until it returns false.
template <typename Visit>
void walk_pre_order(const Document& doc, Visit visit) {
    if (doc.root >= doc.nodes.size()) return;
    std::vector<NodeId> pending = {doc.root};
    while (!pending.empty()) {
        NodeId id = pending.back();
        pending.pop_back();
        if (!visit(id)) return;
        const auto& children = doc.nodes[id].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it < doc.nodes.size()) pending.push_back(*it);
    }
}

}  // namespace

std::string_view tag_name(const Document& doc, NodeId id) {
    if (id >= doc.nodes.size()) return {};
    const Node& n = doc.nodes[id];
    return n.kind == NodeKind::Element ? std::string_view(n.text) : std::string_view();
}

std::optional<std::string_view> get_attr(const Document& doc, NodeId id, std::string_view name) {
    if (id >= doc.nodes.size()) return std::nullopt;
    for (const Attr& a : doc.nodes[id].attrs)
        if (a.name == name) return std::string_view(a.value);
    return std::nullopt;
}

std::string document_title(const Document& doc) {
    std::string title;
    walk_pre_order(doc, [&](NodeId id) {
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
    walk_pre_order(doc, [&](NodeId id) {
        if (!is_element_named(doc, id, "style")) return true;
        for (NodeId child : doc.nodes[id].children)
            if (doc.nodes[child].kind == NodeKind::Text) text += doc.nodes[child].text;
        text += '\n';
        return true;
    });
    return text;
}

}  // namespace ovix
