#include "html/html_parser.h"
#include "layout/block_layout.h"
#include "layout/layout.h"
#include "layout/layout_context.h"

namespace ovix {

namespace {

// The last element named "body" in document order; the root when there is none.
NodeId find_body(const Document& doc) {
    NodeId body = doc.root;
    std::vector<NodeId> stack{doc.root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        if (id >= doc.nodes.size()) continue;
        if (tag_name(doc, id) == "body") body = id;
        const auto& children = doc.nodes[id].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return body;
}

}  // namespace

PageLayout layout_page(const Document& doc, const std::vector<ComputedStyle>& styles,
                       const std::vector<bool>& hidden, float viewport_width) {
    PageLayout page;
    const float width = larger(viewport_width, 50.0f);
    page.width = width;
    if (doc.root >= doc.nodes.size() || styles.size() < doc.nodes.size()) return page;

    const LayoutContext ctx = make_layout_context(doc, styles, hidden);
    LayoutTree& tree = page.tree;
    tree.node_count = doc.nodes.size();
    const BoxId root = push_box(tree, BoxKind::Root, doc.root, doc.root, kNoBox);
    const NodeId body_node = find_body(doc);
    const BoxId body = push_box(tree, BoxKind::Block, body_node, body_node, root);
    const float height = layout_block(ctx, tree, body_node, body, 0, 0, width);

    for (BoxId id : {body, root}) {
        tree.boxes[id].w = width;
        tree.boxes[id].h = height;
    }
    page.height = height;
    return page;
}

}  // namespace ovix
