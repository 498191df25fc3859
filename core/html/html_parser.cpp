// Placeholder until the HTML reader lands: the bare skeleton.
#include "html/html_parser.h"

namespace ovix {

Document parse_html(std::string_view) {
    Document doc;
    doc.nodes.resize(3);
    doc.nodes[0].text = "html";
    doc.nodes[0].children = {1, 2};
    doc.nodes[1].text = "head";
    doc.nodes[1].parent = 0;
    doc.nodes[2].text = "body";
    doc.nodes[2].parent = 0;
    return doc;
}

std::string_view tag_name(const Document& doc, NodeId id) {
    const Node& n = doc.nodes[id];
    return n.kind == NodeKind::Element ? std::string_view(n.text) : std::string_view();
}

std::optional<std::string_view> get_attr(const Document& doc, NodeId id, std::string_view name) {
    for (const Attr& a : doc.nodes[id].attrs)
        if (a.name == name) return std::string_view(a.value);
    return std::nullopt;
}

std::string document_title(const Document& doc) { return doc.title; }
std::string collect_style_text(const Document&) { return {}; }

}  // namespace ovix
