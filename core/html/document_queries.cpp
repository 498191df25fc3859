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
