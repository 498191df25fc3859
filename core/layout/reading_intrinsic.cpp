#include "layout/reading_intrinsic.h"

#include "layout/reading_atoms.h"

namespace ovix {

namespace {

// The widest stretch between forced breaks, less the spaces that hang at its ends.
float widest_line(std::span<const ReadingAtom> atoms) {
    float widest = 0;
    float width = 0;
    float content = 0;  // up to the last atom that is not a collapsible space
    for (const ReadingAtom& a : atoms) {
        if (a.kind == ReadingAtomKind::Break) {
            widest = larger(widest, content);
            width = content = 0;
            continue;
        }
        width += a.width;
        if (!(a.kind == ReadingAtomKind::Space && a.collapsible)) content = width;
    }
    return larger(widest, content);
}

class IntrinsicWalk {
  public:
    explicit IntrinsicWalk(LayoutContext& ctx) : ctx_(ctx) {}

    float run(NodeId node) {
        visit(node);
        flush();
        return widest_;
    }

  private:
    void visit(NodeId node) {
        for (NodeId child : ctx_.doc.nodes.children(node)) {
            if (ctx_.is_hidden(child)) continue;
            const NodeKind kind = ctx_.doc.nodes.kind(child);
            if (kind == NodeKind::Text) {
                leaves_.push_back(child);
                continue;
            }
            if (kind != NodeKind::Element) continue;
            const Display display = ctx_.style(child).display;
            if (display == Display::Block || display == Display::Flex) {
                flush();
                // Bounded by the parser's depth cap.
                widest_ = larger(widest_, IntrinsicWalk(ctx_).run(child));
            } else if (display == Display::InlineBlock) {
                leaves_.push_back(child);
            } else {
                const std::string_view tag = tag_name(ctx_.doc, child);
                if (tag == "br" || tag == "wbr") {
                    leaves_.push_back(child);
                } else {
                    visit(child);
                }
            }
        }
    }

    void flush() {
        if (leaves_.empty()) return;
        build_reading_atoms(ctx_, leaves_, atoms_);
        widest_ = larger(widest_, widest_line(atoms_));
        leaves_.clear();
    }

    LayoutContext& ctx_;
    LargeVector<NodeId> leaves_;
    LargeVector<ReadingAtom> atoms_;
    float widest_ = 0;
};

}  // namespace

float reading_intrinsic_width(LayoutContext& ctx, NodeId node) {
    return IntrinsicWalk(ctx).run(node);
}

}  // namespace ovix
