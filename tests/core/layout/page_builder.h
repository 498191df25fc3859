// Builds small documents with hand-set styles for layout and paint tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "html/document.h"
#include "html/document_builder.h"
#include "layout/layout.h"
#include "style/computed_style.h"

namespace ovix::test_pages {

// A page with html (0), a hidden head (1) and a body (2), all blocks without
// margins. Text nodes take their parent's style when the page is finished,
// as the cascade does.
class PageBuilder {
  public:
    // The ids come from the order of these calls, so a node added before body would shift the 0, 1
    // and 2 that tests rely on.
    PageBuilder() {
        add_node(kNoNode, NodeKind::Element, "html", block_style());
        add_node(0, NodeKind::Element, "head", with_display(Display::None));
        add_node(0, NodeKind::Element, "body", block_style());
    }

    static ComputedStyle with_display(Display d) {
        ComputedStyle s = default_style();
        s.display = d;
        return s;
    }
    static ComputedStyle block_style() { return with_display(Display::Block); }

    NodeId element(NodeId parent, std::string tag, ComputedStyle style) {
        return add_node(parent, NodeKind::Element, std::move(tag), std::move(style));
    }
    NodeId block(NodeId parent, std::string tag = "div") {
        return element(parent, std::move(tag), block_style());
    }
    NodeId inline_element(NodeId parent, std::string tag = "span") {
        return element(parent, std::move(tag), with_display(Display::Inline));
    }
    NodeId image(NodeId parent) {
        ComputedStyle s = with_display(Display::InlineBlock);
        return element(parent, "img", s);
    }
    // The style passed here is only a placeholder: finish() overwrites it with the parent's, so a
    // style set on a text node through style() is lost.
    NodeId text(NodeId parent, std::string text) {
        return add_node(parent, NodeKind::Text, std::move(text), default_style());
    }
    NodeId comment(NodeId parent) {
        return add_node(parent, NodeKind::Comment, "", default_style());
    }
    // Attributes live in nodes_, so the document has to be rebuilt to show them. A name given
    // twice is stored twice.
    void attr(NodeId node, std::string name, std::string value) {
        nodes_[node].attrs.push_back({std::move(name), std::move(value)});
        rebuild();
    }
    // Use the reference at once: adding another node may reallocate `styles` and leave it
    // dangling.
    ComputedStyle& style(NodeId node) { return styles[node]; }

    // Copies parent styles into text nodes and derives the hidden flags.
    void finish() {
        hidden.assign(doc.nodes.size(), false);
        // A parent's id is handed out before its children's, so one forward pass is enough. Text 3
        // under head 1 finds hidden[1] already true and becomes hidden too.
        for (NodeId id = 0; id < doc.nodes.size(); ++id) {
            const Node n = doc.nodes[id];
            // This must come before the display check below, which reads the style the text node
            // has just taken over.
            if (n.kind == NodeKind::Text && n.parent != kNoNode) styles[id] = styles[n.parent];
            const bool parent_hidden = n.parent != kNoNode && hidden[n.parent];
            hidden[id] = parent_hidden || styles[id].display == Display::None;
        }
    }

    // Running finish() on each call lets a test change a style and lay out again without another
    // step.
    PageLayout layout(float width) {
        finish();
        return layout_page(doc, styles, hidden, width);
    }

    Document doc;
    std::vector<ComputedStyle> styles;
    // Empty until finish() runs; nodes added later have no entry until it runs again.
    std::vector<bool> hidden;

  private:
    struct PendingNode {
        NodeId parent;
        NodeKind kind;
        // The tag name for an element, the characters for a text node.
        std::string text;
        std::vector<std::pair<std::string, std::string>> attrs;
    };

    NodeId add_node(NodeId parent, NodeKind kind, std::string text, ComputedStyle style) {
        // The id is the size before the push. `nodes_` and `styles` grow together, so one id
        // indexes both.
        const auto id = static_cast<NodeId>(nodes_.size());
        nodes_.push_back({parent, kind, std::move(text), {}});
        styles.push_back(std::move(style));
        rebuild();
        return id;
    }

    // The document made anew after every change, so that `doc` is always current.
    void rebuild() {
        DocumentBuilder b;
        // Nodes are replayed in id order, because finish() uses positions in doc.nodes as indices
        // into `styles`.
        for (const PendingNode& n : nodes_) {
            switch (n.kind) {
                case NodeKind::Element: {
                    std::vector<Attr> attrs;
                    for (const auto& [name, value] : n.attrs) attrs.push_back({name, value});
                    b.add_element(n.parent, n.text, attrs);
                    break;
                }
                case NodeKind::Text:
                    b.add_text(n.parent, n.text);
                    break;
                case NodeKind::Comment:
                    b.add_comment(n.parent);
                    break;
                case NodeKind::Doctype:
                    b.add_doctype(n.parent);
                    break;
            }
        }
        doc = b.finish();
    }

    // The source `doc` is made from; a change made directly to `doc` disappears at the next
    // rebuild.
    std::vector<PendingNode> nodes_;
};

// The box made for a node (the first one), or kNoBox.
inline BoxId box_of(const LayoutTree& tree, NodeId node) {
    // Scans in id order, so a node with several boxes gives the lowest id.
    for (BoxId id = 0; id < tree.boxes.size(); ++id)
        if (tree.boxes[id].node == node) return id;
    return kNoBox;
}

}  // namespace ovix::test_pages
