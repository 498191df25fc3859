#include "layout/reading_intrinsic.h"

#include "layout/reading_atoms.h"
#include "layout/reading_flow_walk.h"
#include "layout/table_widths.h"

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
        // A table is as wide as its columns ask.
        if (ctx_.style(node).table_role == TableRole::Table)
            return reading_table_widths(ctx_, node).most;
        visit(node);
        flush();
        return widest_;
    }

  private:
    void visit(NodeId node) {
        walk_reading_flow(
            ctx_, node, [&](NodeId leaf) { leaves_.push_back(leaf); },
            [&](NodeId child, Display) {
                flush();
                // Bounded by the parser's depth cap.
                widest_ = larger(widest_, IntrinsicWalk(ctx_).run(child));
            });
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
