// The style sheet prepared once for matching many elements: names turned into
// numbers, selectors bucketed by the key of their rightmost compound, and
// declarations resolved and lower-cased ahead of time.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "memory/large_block.h"
#include "style/apply_declaration.h"

namespace ovix {

inline constexpr std::uint32_t kNoSymbol = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// One number per (kind, name) used by the sheet's selectors; names the sheet
// never mentions have no number and can match nothing.
class SelectorSymbols {
  public:
    std::uint32_t intern(SimpleSelectorKind kind, const std::string& name);
    std::uint32_t find(SimpleSelectorKind kind, std::string_view name) const;
    std::uint32_t size() const { return count_; }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Table = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;
    Table tables_[4];  // Type, Class, Id, Attribute
    std::uint32_t count_ = 0;
};

struct CompiledSimple {
    SimpleSelectorKind kind = SimpleSelectorKind::Universal;
    std::uint32_t symbol = kNoSymbol;
};

struct CompiledCompound {
    std::uint32_t first_simple = 0;
    std::uint32_t simple_count = 0;
    // An id, class, attribute or type symbol every element matching this compound
    // carries; kNoSymbol when the compound has none.
    std::uint32_t key = kNoSymbol;
    // Joins this compound to the previous one; unused for the first compound.
    Combinator combinator = Combinator::Descendant;
    // For a compound that a descendant step looks for: its slot among the distinct
    // such compounds (`SelectorIndex::chain_compounds`); kNoSlot otherwise.
    std::uint32_t chain_slot = kNoSlot;
};

struct CompiledSelector {
    std::uint32_t rule = 0;
    std::uint32_t order = 0;  // position among all selectors of the sheet, from 1
    Specificity specificity;
    std::uint32_t first_compound = 0;
    std::uint32_t compound_count = 0;
    // Chain slots of the compounds its descendant steps look for, in `SelectorIndex::chain_checks`.
    std::uint32_t first_chain_check = 0;
    std::uint32_t chain_check_count = 0;
    // The same number for every selector whose rightmost compound has the same symbols, so
    // that one test of an element answers for all of them.
    std::uint32_t rightmost_group = 0;
};

struct BucketEntry {
    std::uint32_t selector = 0;
    // One chain slot kept next to the entry, so that most selectors whose ancestors
    // are absent are skipped without touching the selector itself.
    std::uint32_t quick_slot = kNoSlot;
};

// Selectors side by side in a list that share their rightmost compound's group.
struct SelectorRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// The selectors keyed by one symbol (or by none: the universal bucket).
struct SelectorBucket {
    // The one-compound selectors: their runs in `SelectorIndex::free_runs`. Whether they
    // match depends on the element alone, so every element with the key shares the runs.
    std::uint32_t first_free_run = 0;
    std::uint32_t free_run_count = 0;
    // The selectors with ancestor compounds, grouped by quick slot.
    std::vector<BucketEntry> chained;
};

// A distinct compound that descendant steps look for, shared by every selector
// that has it.
struct ChainCompound {
    std::uint32_t first_simple = 0;
    std::uint32_t simple_count = 0;
};

struct PreparedDeclaration {
    Property property = kUnknownProperty;
    std::string value;
    std::string lower_value;
};

struct SelectorIndex {
    SelectorSymbols symbols;
    std::vector<CompiledSimple> simples;
    std::vector<CompiledCompound> compounds;
    std::vector<std::uint32_t> chain_checks;
    // In sheet order.
    std::vector<CompiledSelector> selectors;
    // Per rule, its declarations that can change a style.
    std::vector<std::vector<PreparedDeclaration>> rule_declarations;
    // Selectors by the key symbol of their rightmost compound, the universal bucket last.
    // Every selector sits in exactly one bucket.
    std::vector<SelectorBucket> buckets;
    // The one-compound selectors, bucket by bucket, each bucket's by rightmost group and
    // then in sheet order, and their runs.
    std::vector<std::uint32_t> free_selectors;
    std::vector<SelectorRun> free_runs;
    // The compounds descendant steps look for, and their slots by key symbol; a
    // compound of universal selectors only matches every element and has no key.
    std::vector<ChainCompound> chain_compounds;
    std::vector<std::vector<std::uint32_t>> chain_slots_by_key;
    std::uint32_t keyless_chain_slot = kNoSlot;
};

SelectorIndex build_selector_index(const Stylesheet& sheet);

// `ids` (selector ids) ordered by rightmost group and then by sheet order, and their runs
// appended to `runs`, with `first` counted from `base`.
void group_by_rightmost(const SelectorIndex& index, std::span<std::uint32_t> ids,
                        std::uint32_t base, std::vector<SelectorRun>& runs);

// The symbols each node carries, for the compiled matcher.
struct NodeKeys {
    std::uint32_t tag = kNoSymbol;
    std::uint32_t id = kNoSymbol;
    std::uint32_t first_class = 0;  // distinct class symbols, ascending, in `DocumentKeys::pool`
    std::uint32_t class_count = 0;
    std::uint32_t first_attribute = 0;  // distinct attribute symbols, ascending, likewise
    std::uint32_t attribute_count = 0;
};

struct DocumentKeys {
    LargeVector<NodeKeys> nodes;
    LargeVector<std::uint32_t> pool;
};

DocumentKeys build_document_keys(const Document& doc, const SelectorSymbols& symbols);

// The ancestors of the element being styled, root first, and for every chain
// compound the ancestors that match it, so that a descendant step finds its
// nearest matching ancestor without walking up. The walk pushes a node before
// its children, relying on each node's `parent` being the node whose children
// list holds it.
class AncestorChain {
  public:
    struct Entry {
        NodeId node;
        std::uint32_t depth;  // 0 for the root
    };

    explicit AncestorChain(const SelectorIndex& index) : stacks_(index.chain_compounds.size()) {}
    void push(const SelectorIndex& index, const DocumentKeys& keys, NodeId node);
    void pop();
    // The element being styled sits at this depth, below every node pushed.
    std::uint32_t depth() const { return static_cast<std::uint32_t>(level_marks_.size()); }
    // Whether some ancestor matches the compound of `slot` (kNoSlot: no need).
    bool has(std::uint32_t slot) const { return slot == kNoSlot || !stacks_[slot].empty(); }
    // The slots some ancestor matches.
    const std::vector<std::uint32_t>& active_slots() const { return active_; }
    bool may_match(const SelectorIndex& index, const CompiledSelector& selector) const;
    // The deepest ancestor above `depth` matching the compound of `slot`, or null.
    const Entry* nearest(std::uint32_t slot, std::uint32_t depth) const;

  private:
    std::vector<std::vector<Entry>> stacks_;
    std::vector<std::uint32_t> pushed_slots_;  // the slots of every push, in order
    std::vector<std::uint32_t> level_marks_;   // size of pushed_slots_ before each node's push
    // Slots fill and empty in stack order, so the non-empty ones form a stack too.
    std::vector<std::uint32_t> active_;
};

// Whether `node` matches the selector's rightmost compound.
bool matches_rightmost(const DocumentKeys& keys, const SelectorIndex& index, NodeId node,
                       const CompiledSelector& selector);
// Whether the selector's other compounds match the ancestors of `node`, the element
// being styled. The answer depends on the chain alone, so siblings share it.
bool ancestors_match(const Document& doc, const DocumentKeys& keys, const SelectorIndex& index,
                     const AncestorChain& chain, NodeId node, const CompiledSelector& selector);

}  // namespace ovix
