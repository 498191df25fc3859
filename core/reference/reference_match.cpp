/*
 * Decides whether a node matches a selector by reading tags, attributes and parent links directly
 * from the document. matches_selector tests the last compound on the node itself, then climbs the
 * tree while it goes through the other compounds from right to left. Each compound is a
 * conjunction of simple selectors, tested one by one.
 */
#include "reference/reference.h"
#include "style/value_readers.h"

namespace ovix::reference {

namespace {

// Compares whole tokens, exactly: `btn` is found in "btn wide" but not in "btn-wide".
bool has_class_token(std::string_view classes, std::string_view name) {
    for (std::string_view token : white_space_tokens(classes))
        if (token == name) return true;
    return false;
}

bool has_attribute(const Document& doc, NodeId node, std::string_view name) {
    for (const Attr& attr : doc.nodes[node].attrs)
        if (attr.name == name) return true;
    return false;
}

bool matches_simple(const Document& doc, NodeId node, const SimpleSelector& simple) {
    switch (simple.kind) {
        case SimpleSelectorKind::Type:
            return tag_name(doc, node) == simple.name;
        case SimpleSelectorKind::Class: {
            const auto classes = get_attr(doc, node, "class");
            return classes && has_class_token(*classes, simple.name);
        }
        case SimpleSelectorKind::Id: {
            const auto id = get_attr(doc, node, "id");
            return id && *id == simple.name;
        }
        case SimpleSelectorKind::Attribute:
            return has_attribute(doc, node, simple.name);
        case SimpleSelectorKind::Universal:
            return true;
    }
    return false;
}

}  // namespace

// An empty compound matches every node, as nothing in it can fail.
bool matches_compound(const Document& doc, NodeId node, const CompoundSelector& compound) {
    for (const SimpleSelector& simple : compound)
        if (!matches_simple(doc, node, simple)) return false;
    return true;
}

bool matches_selector(const Document& doc, NodeId node, const Selector& selector) {
    // The selector must hold at least one compound, or this index would wrap around.
    std::size_t i = selector.compounds.size() - 1;
    if (!matches_compound(doc, node, selector.compounds[i])) return false;
    NodeId current = node;
    while (i > 0) {
        --i;
        const CompoundSelector& compound = selector.compounds[i];
        NodeId ancestor = doc.nodes[current].parent;
        // combinators[i] joins compounds i and i + 1: for three compounds, combinators[1] is used
        // first, between the last two, then combinators[0].
        if (selector.combinators[i] == Combinator::Descendant) {
            // The nearest matching ancestor is taken; farther ones are never retried.
            while (ancestor != kNoNode && !matches_compound(doc, ancestor, compound))
                ancestor = doc.nodes[ancestor].parent;
        } else if (ancestor != kNoNode && !matches_compound(doc, ancestor, compound)) {
            // The parent is the only candidate here, so a mismatch ends the search like a missing
            // parent.
            ancestor = kNoNode;
        }
        if (ancestor == kNoNode) return false;
        current = ancestor;
    }
    return true;
}

}  // namespace ovix::reference
