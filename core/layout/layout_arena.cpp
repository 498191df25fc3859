/*
 * Tests a finished tree against its document and styles, returning false at the first broken rule.
 * One pass checks each box and its fragments while tallying children by parent; a second compares
 * the tallies with the stored counts, which is possible only once every box has been seen.
 */
#include "layout/layout_tree.h"

namespace ovix {

bool check_layout_arena(const LayoutTree& tree, const Document& doc, const StyleTable& styles) {
    const auto& boxes = tree.boxes;
    // Comes first because the checks below index boxes 0 and 1 directly.
    if (styles.size() != doc.nodes.size() || boxes.size() < 2) return false;
    if (boxes[0].kind != BoxKind::Root || boxes[0].parent != kNoBox || boxes[0].node != doc.root)
        return false;
    if (boxes[1].kind != BoxKind::Block || boxes[1].parent != 0 || boxes[1].node != kBodyNode)
        return false;
    std::vector<std::uint32_t> children(boxes.size(), 0);
    for (BoxId id = 0; id < boxes.size(); ++id) {
        const LayoutBox& box = boxes[id];
        if (id != 0) {
            // Rules out cycles and keeps the tally's index in range; kNoBox, the largest id, fails
            // here as well.
            if (box.parent >= id) return false;
            ++children[box.parent];
        }
        // A line's child boxes are its inline blocks.
        if (box.kind == BoxKind::Line) {
            if (box.node != kNoNode) return false;
            // Subtracting instead of adding the two counts avoids wraparound: with 10 fragments, a
            // line starting at 8 may hold 2, and 3 is refused.
            if (box.first_fragment > tree.fragments.size() ||
                box.fragment_count > tree.fragments.size() - box.first_fragment)
                return false;
            for (const TextFragment& f : tree.fragments_of(box)) {
                if (f.node >= doc.nodes.size()) return false;
                // A text node's text, or an image's alt text shown in its place.
                const bool alt =
                    doc.nodes[f.node].kind == NodeKind::Element && tag_name(doc, f.node) == "img";
                if (doc.nodes[f.node].kind != NodeKind::Text && !alt) return false;
                const std::string_view text = fragment_source(doc, f.node);
                // The same overflow-proof form, applied to the fragment's bytes in its source
                // text.
                if (f.begin > text.size() || f.length > text.size() - f.begin) return false;
            }
        } else if (box.node >= doc.nodes.size()) {
            return false;
        }
    }
    for (BoxId id = 0; id < boxes.size(); ++id) {
        const BoxKind kind = boxes[id].kind;
        if (children[id] != boxes[id].child_count) return false;
        if ((kind == BoxKind::InlineBlock || kind == BoxKind::Marker ||
             kind == BoxKind::InlinePart) &&
            children[id] != 0)
            return false;
    }
    return true;
}

}  // namespace ovix
