/*
 * Turns a parsed document into one line of text, so that tests can compare whole trees as strings,
 * and checks separately that the node links form a proper tree. The dump follows child links only
 * and would not show a wrong parent link, which is what the shape check is for.
 */
#include "tree_dump.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovix::testing_html {
namespace {

void dump_node(const Document& doc, NodeId id, std::string& out) {
    const Node& node = doc.nodes[id];
    // Text goes out without escaping, and comments and doctypes show only a marker, so a dump
    // never compares their content.
    switch (node.kind) {
        case NodeKind::Text:
            out += '"';
            out += node.text;
            out += '"';
            return;
        case NodeKind::Comment:
            out += "!c";
            return;
        case NodeKind::Doctype:
            out += "!d";
            return;
        case NodeKind::Element:
            break;
    }
    // For an element, the text field holds the tag name.
    out += node.text;
    if (!node.attrs.empty()) {
        out += '[';
        for (std::size_t i = 0; i < node.attrs.size(); ++i) {
            if (i) out += ',';
            const Attr attr = node.attrs[i];
            out += attr.name;
            out += "=\"";
            out += attr.value;
            out += '"';
        }
        out += ']';
    }
    if (!node.children.empty()) {
        out += '(';
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i) out += ' ';
            dump_node(doc, node.children[i], out);
        }
        out += ')';
    }
}

}  // namespace

std::string dump_tree(const Document& doc) {
    std::string out;
    dump_node(doc, doc.root, out);
    return out;
}

std::size_t check_tree_shape(const Document& doc) {
    // Counts visits per node: 0 at the end means unreachable, 2 means listed as a child twice.
    std::vector<int> seen(doc.nodes.size(), 0);
    std::size_t deepest = 0;
    std::vector<std::pair<NodeId, std::size_t>> pending = {{doc.root, 0}};
    EXPECT_EQ(doc.nodes[doc.root].parent, kNoNode);
    while (!pending.empty()) {
        // The pair is copied out, so it stays valid after the pop.
        auto [id, depth] = pending.back();
        pending.pop_back();
        ++seen[id];
        deepest = std::max(deepest, depth);
        const Node& node = doc.nodes[id];
        if (node.kind != NodeKind::Element) {
            EXPECT_TRUE(node.children.empty());
        }
        for (NodeId child : node.children) {
            EXPECT_EQ(doc.nodes[child].parent, id);
            pending.push_back({child, depth + 1});
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "node " << i;
    EXPECT_LE(deepest, kMaxTreeDepth);
    return deepest;
}

}  // namespace ovix::testing_html
