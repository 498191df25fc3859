// Selector matching over symbols; the same rules as the reference matcher, with the
// nearest matching ancestor of a descendant step read from the ancestor chain.
#include <algorithm>

#include "style/selector_index.h"

namespace ovix {

namespace {

// Binary search of the pool slice that starts at `first` and holds `count` symbols. The slice must
// be in ascending order, or symbols that are present can be missed; an empty slice carries
// nothing.
bool carries(const DocumentKeys& keys, std::uint32_t first, std::uint32_t count,
             std::uint32_t symbol) {
    const auto begin = keys.pool.begin() + first;
    return std::binary_search(begin, begin + count, symbol);
}

// Every simple selector of the range has to hold, and the first that fails ends the test. A range
// of zero simples matches any node.
bool matches_simples(const DocumentKeys& keys, const SelectorIndex& index, NodeId id,
                     std::uint32_t first_simple, std::uint32_t simple_count) {
    const NodeKeys& node = keys.nodes[id];
    for (std::uint32_t i = 0; i < simple_count; ++i) {
        const CompiledSimple& simple = index.simples[first_simple + i];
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
            // `holds` stays true: a universal selector puts no condition on the node.
            case SimpleSelectorKind::Universal:
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool matches_compound(const DocumentKeys& keys, const SelectorIndex& index, NodeId id,
                      const CompiledCompound& compound) {
    return matches_simples(keys, index, id, compound.first_simple, compound.simple_count);
}

}  // namespace

// Parents must be pushed before their children, and a node only after its own matching, so that
// the chain holds just the ancestors of the element being tested. The first node pushed gets level
// 0.
void AncestorChain::push(const SelectorIndex& index, const DocumentKeys& keys, NodeId node) {
    const std::uint32_t level = depth();
    level_marks_.push_back(static_cast<std::uint32_t>(pushed_slots_.size()));
    const auto enter = [&](std::uint32_t slot) {
        // A slot is listed as active only when its stack goes from empty to filled, so `active_`
        // names each filled slot once.
        if (stacks_[slot].empty()) active_.push_back(slot);
        stacks_[slot].push_back({node, level});
        pushed_slots_.push_back(slot);
    };
    const auto try_key = [&](std::uint32_t symbol) {
        if (symbol == kNoSymbol) return;
        // The key only narrows the choice of compounds; the node must still pass all the simples
        // of each one.
        for (const std::uint32_t slot : index.chain_slots_by_key[symbol]) {
            const ChainCompound& compound = index.chain_compounds[slot];
            if (matches_simples(keys, index, node, compound.first_simple, compound.simple_count))
                enter(slot);
        }
    };
    if (index.keyless_chain_slot != kNoSlot) enter(index.keyless_chain_slot);
    // The node's symbols are distinct, so no slot is entered twice.
    const NodeKeys& k = keys.nodes[node];
    try_key(k.tag);
    try_key(k.id);
    for (std::uint32_t i = 0; i < k.class_count; ++i) try_key(keys.pool[k.first_class + i]);
    for (std::uint32_t i = 0; i < k.attribute_count; ++i) try_key(keys.pool[k.first_attribute + i]);
}

// Undoes the latest push, newest entry first, down to the mark that push left.
void AncestorChain::pop() {
    const std::uint32_t mark = level_marks_.back();
    level_marks_.pop_back();
    while (pushed_slots_.size() > mark) {
        std::vector<Entry>& stack = stacks_[pushed_slots_.back()];
        stack.pop_back();
        // Stacks empty in the reverse of the order they filled, so the slot to drop is the last
        // active one. If a parent entered slot 4 and its child slots 4 and 7, popping the child
        // drops 7, while 4 keeps the parent's entry.
        if (stack.empty()) active_.pop_back();
        pushed_slots_.pop_back();
    }
}

// A cheap filter: one empty stack rules the selector out, but true says nothing about the order of
// the ancestors, which `ancestors_match` settles.
bool AncestorChain::may_match(const SelectorIndex& index, const CompiledSelector& selector) const {
    for (std::uint32_t i = 0; i < selector.chain_check_count; ++i)
        if (stacks_[index.chain_checks[selector.first_chain_check + i]].empty()) return false;
    return true;
}

// The deepest entry strictly above `depth`, or null. With entries at depths 0, 2 and 5, asking for
// 5 gives the one at 2, and asking for 0 gives null. The pointer goes into the stack, so use it
// before the next push or pop.
const AncestorChain::Entry* AncestorChain::nearest(std::uint32_t slot, std::uint32_t depth) const {
    const std::vector<Entry>& stack = stacks_[slot];
    // Entries go down the chain; most steps start at the element, below all of them.
    if (!stack.empty() && stack.back().depth < depth) return &stack.back();
    const auto above = std::partition_point(stack.begin(), stack.end(),
                                            [depth](const Entry& e) { return e.depth < depth; });
    return above == stack.begin() ? nullptr : &*(above - 1);
}

bool matches_rightmost(const DocumentKeys& keys, const SelectorIndex& index, NodeId node,
                       const CompiledSelector& selector) {
    return matches_compound(keys, index, node,
                            index.compounds[selector.first_compound + selector.compound_count - 1]);
}

// Walks the compounds from right to left without testing the rightmost, which `matches_rightmost`
// covers. For an element at depth 3, a child step tests its parent at depth 2, and a descendant
// step after that looks only at depths 0 and 1.
bool ancestors_match(const Document& doc, const DocumentKeys& keys, const SelectorIndex& index,
                     const AncestorChain& chain, NodeId node, const CompiledSelector& selector) {
    std::uint32_t c = selector.first_compound + selector.compound_count - 1;
    NodeId current = node;
    std::uint32_t depth = chain.depth();
    for (; c > selector.first_compound; --c) {
        const CompiledCompound& ancestor_compound = index.compounds[c - 1];
        // The combinator that joins two compounds is stored on the right one.
        if (index.compounds[c].combinator == Combinator::Child) {
            // No ancestor is left; going on would step past the root and wrap the unsigned depth.
            if (depth == 0) return false;
            current = doc.nodes[current].parent;
            --depth;
            if (!matches_compound(keys, index, current, ancestor_compound)) return false;
        } else {
            // Nearest matching ancestor only: no backtracking to farther ones.
            const AncestorChain::Entry* found = chain.nearest(ancestor_compound.chain_slot, depth);
            if (found == nullptr) return false;
            current = found->node;
            // The next step starts from this ancestor's depth, so one node cannot serve two
            // compounds.
            depth = found->depth;
        }
    }
    return true;
}

}  // namespace ovix
