/*
 * Runs one layout: prepares the context and tree, makes the root and body boxes, lets layout_block
 * fill in the rest, then gives both boxes the final size.
 */
#include <cassert>

#include "layout/block_layout.h"
#include "layout/layout.h"
#include "layout/layout_context.h"

namespace ovix {

PageLayout layout_page(const Document& doc, const StyleTable& styles,
                       const std::vector<bool>& hidden, float viewport_width, RenderMode mode,
                       const ImageSizes* images, AdvanceGrid grid) {
    assert(check_document_arena(doc) && styles.size() == doc.nodes.size() &&
           hidden.size() == doc.nodes.size());
    PageLayout page;
    // A NaN width also becomes 50, since larger drops a NaN operand.
    const float width = larger(viewport_width, 50.0f);
    page.width = width;

    LayoutContext ctx = make_layout_context(doc, styles, hidden);
    ctx.reading = mode == RenderMode::Reading;
    if (ctx.reading) ctx.images = images;
    LayoutTree& tree = page.tree;
    ctx.grid = grid;
    tree.reading = ctx.reading;
    tree.grid = grid;
    // Set before the first push_box, which uses the count to project how far the lists will grow.
    tree.node_count = doc.nodes.size();
    const BoxId root = push_box(tree, BoxKind::Root, doc.root, kNoBox);
    // The parser makes exactly one body, always node 2.
    const BoxId body = push_box(tree, BoxKind::Block, kBodyNode, root);
    const float height = layout_block(ctx, tree, kBodyNode, body, 0, 0, width);

    // The boxes are looked up by id again because the list may have moved while it grew.
    for (BoxId id : {body, root}) {
        tree.boxes[id].w = width;
        tree.boxes[id].h = height;
    }
    page.height = height;
    return page;
}

}  // namespace ovix
