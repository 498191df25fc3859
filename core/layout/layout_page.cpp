#include "html/html_parser.h"
#include "layout/block_layout.h"
#include "layout/layout.h"
#include "layout/layout_context.h"

namespace ovix {

namespace {

// The last element named "body" in document order; the root when there is none.
NodeId find_body(const Document& doc) {
    // A parsed document has exactly one, found by a plain scan of the arena; only
    // when there are several does their order in the tree matter.
    NodeId only = kNoNode;
    std::size_t count = 0;
    for (NodeId id = 0; id < doc.nodes.size(); ++id) {
        if (tag_name(doc, id) == "body") {
            only = id;
            ++count;
        }
    }
    if (count == 0) return doc.root;
    if (count == 1 && only < doc.nodes.size()) {
        // It still has to hang below the root.
        NodeId up = only;
        for (std::size_t steps = 0;
             up != doc.root && up < doc.nodes.size() && steps <= doc.nodes.size(); ++steps)
            up = doc.nodes[up].parent;
        if (up == doc.root) return only;
    }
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

PageLayout layout_page(const Document& doc, const StyleTable& styles,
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
