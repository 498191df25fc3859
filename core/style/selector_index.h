// The style sheet prepared once for matching many elements: names turned into
// numbers, selectors bucketed by the key of their rightmost compound, and
// declarations resolved and lower-cased ahead of time.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "style/property.h"

namespace ovix {

inline constexpr std::uint32_t kNoSymbol = std::numeric_limits<std::uint32_t>::max();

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
    // An id, class or type symbol every element matching this compound carries;
    // kNoSymbol when the compound has none.
    std::uint32_t key = kNoSymbol;
    // Joins this compound to the previous one; unused for the first compound.
    Combinator combinator = Combinator::Descendant;
};

struct CompiledSelector {
    std::uint32_t rule = 0;
    std::uint32_t order = 0;  // position among all selectors of the sheet, from 1
    Specificity specificity;
    std::uint32_t first_compound = 0;
    std::uint32_t compound_count = 0;
    // Keys of the ancestor compounds, in `SelectorIndex::ancestor_keys`.
    std::uint32_t first_ancestor_key = 0;
    std::uint32_t ancestor_key_count = 0;
};

struct BucketEntry {
    std::uint32_t selector = 0;
    // One ancestor key kept next to the entry, so that most selectors whose
    // ancestors are absent are skipped without touching the selector itself.
    std::uint32_t quick_key = kNoSymbol;
};

struct PreparedDeclaration {
    Property property = Property::Unknown;
    std::string value;
    std::string lower_value;
};

struct SelectorIndex {
    SelectorSymbols symbols;
    std::vector<CompiledSimple> simples;
    std::vector<CompiledCompound> compounds;
    std::vector<std::uint32_t> ancestor_keys;
    // In sheet order.
    std::vector<CompiledSelector> selectors;
    // Per rule, its declarations that can change a style.
    std::vector<std::vector<PreparedDeclaration>> rule_declarations;
    // Selectors by the key symbol of their rightmost compound, in sheet order.
    // Every selector sits in exactly one bucket.
    std::vector<std::vector<BucketEntry>> buckets;
    std::vector<BucketEntry> universal_bucket;
};

SelectorIndex build_selector_index(const Stylesheet& sheet);

// The symbols each node carries, for the compiled matcher.
struct NodeKeys {
    std::uint32_t tag = kNoSymbol;
    std::uint32_t id = kNoSymbol;
    std::uint32_t first_class = 0;  // distinct class symbols, in `DocumentKeys::pool`
    std::uint32_t class_count = 0;
    std::uint32_t first_attribute = 0;  // attribute name symbols, in `DocumentKeys::pool`
    std::uint32_t attribute_count = 0;
};

struct DocumentKeys {
    std::vector<NodeKeys> nodes;
    std::vector<std::uint32_t> pool;
};

DocumentKeys build_document_keys(const Document& doc, const SelectorSymbols& symbols);

// Counts of the id, class and type symbols carried by the current chain of
// ancestors; a selector whose ancestor compounds need a symbol missing here
// cannot match. The walk pushes a node before its children, relying on each
// node's `parent` being the node whose children list holds it.
class AncestorFilter {
  public:
    explicit AncestorFilter(std::uint32_t symbol_count) : counts_(symbol_count, 0) {}
    void push(const DocumentKeys& keys, NodeId node) { adjust(keys, node, 1); }
    void pop(const DocumentKeys& keys, NodeId node) { adjust(keys, node, -1); }
    // A first, cheap check on the key stored with a bucket entry.
    bool may_match(BucketEntry entry) const {
        return entry.quick_key == kNoSymbol || counts_[entry.quick_key] != 0;
    }
    bool may_match(const SelectorIndex& index, const CompiledSelector& selector) const;

  private:
    void adjust(const DocumentKeys& keys, NodeId node, int delta);
    std::vector<std::uint32_t> counts_;
};

bool matches_compiled(const Document& doc, const DocumentKeys& keys, const SelectorIndex& index,
                      NodeId node, const CompiledSelector& selector);

}  // namespace ovix
