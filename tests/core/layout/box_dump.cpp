/*
 * Writes a laid out page as indented text and compares such dumps with expected ones. A page is
 * either passed in ready or made from HTML first; the dumper then rebuilds the child lists from
 * the parent links and walks the boxes depth first. Coordinates are printed as stored, not
 * relative to the parent box.
 */
#include "core/layout/box_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "render_page.h"

namespace ovix::box_dump {
namespace {

// Six significant digits: the rounding noise of float sums stays out of the dumps,
// a real difference does not.
std::string number(float value) {
    if (value == 0) return "0";  // also -0
    char buffer[32];
    // A sum that comes out as 44.800003 prints as 44.8, so expected dumps can hold round numbers.
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

std::string_view kind_name(BoxKind kind) {
    switch (kind) {
        case BoxKind::Root:
            return "root";
        case BoxKind::Block:
            return "block";
        case BoxKind::Line:
            return "line";
        case BoxKind::InlineBlock:
            return "inline-block";
        case BoxKind::Marker:
            return "marker";
        case BoxKind::InlinePart:
            return "inline-part";
    }
    return "?";
}

// The name a box's node shows in the dump; empty for a line.
std::string_view node_name(const Document& doc, NodeId node) {
    // Checked first, because kNoNode is not an index into the nodes.
    if (node == kNoNode) return {};
    switch (doc.nodes[node].kind) {
        case NodeKind::Element:
            return tag_name(doc, node);
        case NodeKind::Text:
            return "#text";
        case NodeKind::Comment:
            return "#comment";
        case NodeKind::Doctype:
            return "#doctype";
    }
    return "?";
}

// Holds references to the document, styles and layout tree, so all three must outlive it. Both run
// methods need an rvalue because they move the output away: a dumper serves for one dump.
class Dumper {
  public:
    Dumper(const Document& doc, const StyleTable& styles, const PageLayout& page)
        : doc_(doc), styles_(styles), tree_(page.tree) {
        children_.resize(tree_.boxes.size());
        // Starts at 1 because box 0 is the root and belongs in no child list. Going up by id keeps
        // siblings in id order.
        for (BoxId id = 1; id < tree_.boxes.size(); ++id)
            children_[tree_.boxes[id].parent].push_back(id);
        out_ = "page " + number(page.width) + "x" + number(page.height) + "\n";
    }

    std::string run() && {
        if (!tree_.boxes.empty()) box(0, 0);
        return std::move(out_);
    }

    // Only the box of `node` and what lies inside it, without the page line.
    std::string run_from(NodeId node) && {
        out_.clear();
        for (BoxId id = 0; id < tree_.boxes.size(); ++id) {
            // Takes the first box of the node and stops, so further boxes of the same node are
            // left out. A node without a box gives an empty string.
            if (tree_.boxes[id].node != node) continue;
            box(id, 0);
            break;
        }
        return std::move(out_);
    }

  private:
    void box(BoxId id, std::size_t depth) {
        const LayoutBox& b = tree_.boxes[id];
        out_.append(2 * depth, ' ').append(kind_name(b.kind));
        if (const std::string_view name = node_name(doc_, b.node); !name.empty())
            out_.append(" ").append(name);
        out_ +=
            " @" + number(b.x) + "," + number(b.y) + " " + number(b.w) + "x" + number(b.h) + "\n";
        // Fragments come before child boxes whatever their x, so text at 120 is listed ahead of an
        // inline block at 0.
        for (const TextFragment& f : tree_.fragments_of(b)) {
            // The offsets count within the source text of the fragment's node, not within the
            // line.
            const std::string_view text = fragment_source(doc_, f.node).substr(f.begin, f.length);
            // The second coordinate is the baseline of the line, shared by its fragments, not the
            // top of the text.
            out_ += std::string(2 * depth + 2, ' ') + "\"" + std::string(text) + "\" @" +
                    number(f.x) + "," + number(b.baseline) + " w" +
                    number(fragment_width(tree_, doc_, styles_, f)) + "\n";
        }
        for (BoxId child : children_[id]) box(child, depth + 1);
    }

    const Document& doc_;
    const StyleTable& styles_;
    const LayoutTree& tree_;
    std::vector<std::vector<BoxId>> children_;
    std::string out_;
};

}  // namespace

std::string dump_layout(const Document& doc, const StyleTable& styles, const PageLayout& page) {
    return Dumper(doc, styles, page).run();
}

std::string dump_html(std::string_view html, float width) {
    const LaidOutPage laid = lay_out_page(html, width);
    return dump_layout(laid.doc, laid.styles, laid.page);
}

std::string dump_html_under_test(std::string_view html, float width) {
    const LaidOutPage laid = lay_out_page(html, width);
    // Ids are tried in ascending order and the first node with the attribute wins; without one the
    // whole page is dumped.
    for (NodeId id = 0; id < laid.doc.nodes.size(); ++id) {
        if (get_attr(laid.doc, id, "data-dump"))
            return Dumper(laid.doc, laid.styles, laid.page).run_from(id);
    }
    return dump_layout(laid.doc, laid.styles, laid.page);
}

std::string_view trimmed(std::string_view dump) {
    // Removes one line break at most; the result still points into the caller's text.
    if (!dump.empty() && dump.front() == '\n') dump.remove_prefix(1);
    return dump;
}

void expect_layouts(std::initializer_list<LayoutCase> cases, float width) {
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.html);
        // A mismatch does not end the loop, so one run reports every failing row, each with its
        // HTML from the trace.
        EXPECT_EQ(dump_html(c.html, width), trimmed(c.dump));
    }
}

}  // namespace ovix::box_dump
