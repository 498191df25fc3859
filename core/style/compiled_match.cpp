// Selector matching over symbols; the same rules as matches_selector.
#include <algorithm>

#include "style/selector_index.h"

namespace ovix {

namespace {

bool carries(const DocumentKeys& keys, std::uint32_t first, std::uint32_t count,
             std::uint32_t symbol) {
    const auto begin = keys.pool.begin() + first;
    return std::find(begin, begin + count, symbol) != begin + count;
}

bool matches_compound_keys(const DocumentKeys& keys, const SelectorIndex& index, NodeId id,
                           const CompiledCompound& compound) {
    const NodeKeys& node = keys.nodes[id];
    for (std::uint32_t i = 0; i < compound.simple_count; ++i) {
        const CompiledSimple& simple = index.simples[compound.first_simple + i];
        bool holds = true;
        switch (simple.kind) {
            case SimpleSelectorKind::Type:
                holds = node.tag == simple.symbol;
                break;
            case SimpleSelectorKind::Id:
                holds = node.id == simple.symbol;
                break;
            case SimpleSelectorKind::Class:
                holds = carries(keys, node.first_class, node.class_count, simple.symbol);
                break;
            case SimpleSelectorKind::Attribute:
                holds = carries(keys, node.first_attribute, node.attribute_count, simple.symbol);
                break;
            case SimpleSelectorKind::Universal:
                break;
        }
        if (!holds) return false;
    }
    return true;
}

}  // namespace

bool matches_compiled(const Document& doc, const DocumentKeys& keys, const SelectorIndex& index,
                      NodeId node, const CompiledSelector& selector) {
    std::uint32_t c = selector.first_compound + selector.compound_count - 1;
    if (!matches_compound_keys(keys, index, node, index.compounds[c])) return false;
    NodeId current = node;
    for (; c > selector.first_compound; --c) {
        const CompiledCompound& ancestor_compound = index.compounds[c - 1];
        NodeId ancestor = doc.nodes[current].parent;
        if (index.compounds[c].combinator == Combinator::Descendant) {
            // Nearest matching ancestor only: no backtracking to farther ones.
            while (ancestor != kNoNode &&
                   !matches_compound_keys(keys, index, ancestor, ancestor_compound))
                ancestor = doc.nodes[ancestor].parent;
        } else if (ancestor != kNoNode &&
                   !matches_compound_keys(keys, index, ancestor, ancestor_compound)) {
            ancestor = kNoNode;
        }
        if (ancestor == kNoNode) return false;
        current = ancestor;
    }
    return true;
}

}  // namespace ovix
