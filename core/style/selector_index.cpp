#include "style/selector_index.h"

#include "css/css_parser.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

std::size_t table_of(SimpleSelectorKind kind) {
    switch (kind) {
        case SimpleSelectorKind::Type:
            return 0;
        case SimpleSelectorKind::Class:
            return 1;
        case SimpleSelectorKind::Id:
            return 2;
        default:
            return 3;
    }
}

// The most selective symbol of a compound: an id, else a class, else a type.
std::uint32_t compound_key(const std::vector<CompiledSimple>& simples, std::uint32_t first,
                           std::uint32_t count) {
    std::uint32_t by_class = kNoSymbol;
    std::uint32_t by_type = kNoSymbol;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const CompiledSimple& simple = simples[i];
        if (simple.kind == SimpleSelectorKind::Id) return simple.symbol;
        if (simple.kind == SimpleSelectorKind::Class && by_class == kNoSymbol)
            by_class = simple.symbol;
        if (simple.kind == SimpleSelectorKind::Type && by_type == kNoSymbol)
            by_type = simple.symbol;
    }
    return by_class != kNoSymbol ? by_class : by_type;
}

SimpleSelectorKind kind_of_key(const SelectorIndex& index, const CompiledCompound& compound) {
    for (std::uint32_t i = 0; i < compound.simple_count; ++i) {
        const CompiledSimple& simple = index.simples[compound.first_simple + i];
        if (simple.symbol == compound.key) return simple.kind;
    }
    return SimpleSelectorKind::Universal;
}

std::vector<PreparedDeclaration> prepare_declarations(
    const std::vector<Declaration>& declarations) {
    std::vector<PreparedDeclaration> prepared;
    for (const Declaration& declaration : declarations) {
        const Property property = property_from_name(declaration.property);
        if (property == Property::Unknown) continue;  // changes nothing wherever it applies
        prepared.push_back({property, declaration.value, to_lower(declaration.value)});
    }
    return prepared;
}

void compile_selector(SelectorIndex& index, const Selector& selector, std::uint32_t rule,
                      std::uint32_t order) {
    CompiledSelector compiled;
    compiled.rule = rule;
    compiled.order = order;
    compiled.specificity = specificity_of(selector);
    compiled.first_compound = static_cast<std::uint32_t>(index.compounds.size());
    compiled.compound_count = static_cast<std::uint32_t>(selector.compounds.size());
    for (std::size_t c = 0; c < selector.compounds.size(); ++c) {
        CompiledCompound compound;
        compound.first_simple = static_cast<std::uint32_t>(index.simples.size());
        compound.simple_count = static_cast<std::uint32_t>(selector.compounds[c].size());
        if (c > 0 && c - 1 < selector.combinators.size())
            compound.combinator = selector.combinators[c - 1];
        for (const SimpleSelector& simple : selector.compounds[c]) {
            const std::uint32_t symbol = simple.kind == SimpleSelectorKind::Universal
                                             ? kNoSymbol
                                             : index.symbols.intern(simple.kind, simple.name);
            index.simples.push_back({simple.kind, symbol});
        }
        compound.key = compound_key(index.simples, compound.first_simple, compound.simple_count);
        index.compounds.push_back(compound);
    }
    compiled.first_ancestor_key = static_cast<std::uint32_t>(index.ancestor_keys.size());
    for (std::uint32_t c = 0; c + 1 < compiled.compound_count; ++c) {
        const std::uint32_t key = index.compounds[compiled.first_compound + c].key;
        if (key != kNoSymbol) index.ancestor_keys.push_back(key);
    }
    compiled.ancestor_key_count =
        static_cast<std::uint32_t>(index.ancestor_keys.size()) - compiled.first_ancestor_key;
    index.selectors.push_back(compiled);
}

// The ancestor key most likely to be missing: the nearest ancestor compound's,
// preferring an id or a class over a type.
std::uint32_t quick_key(const SelectorIndex& index, const CompiledSelector& selector) {
    std::uint32_t best = kNoSymbol;
    int best_rank = 0;
    for (std::uint32_t c = selector.first_compound + selector.compound_count - 1;
         c-- > selector.first_compound;) {
        const CompiledCompound& compound = index.compounds[c];
        if (compound.key == kNoSymbol) continue;
        const SimpleSelectorKind kind = kind_of_key(index, compound);
        const int rank = kind == SimpleSelectorKind::Type ? 1 : 2;
        if (rank > best_rank) {
            best = compound.key;
            best_rank = rank;
        }
    }
    return best;
}

}  // namespace

std::uint32_t SelectorSymbols::intern(SimpleSelectorKind kind, const std::string& name) {
    const auto [it, inserted] = tables_[table_of(kind)].try_emplace(name, count_);
    if (inserted) ++count_;
    return it->second;
}

std::uint32_t SelectorSymbols::find(SimpleSelectorKind kind, std::string_view name) const {
    const Table& table = tables_[table_of(kind)];
    const auto it = table.find(name);
    return it == table.end() ? kNoSymbol : it->second;
}

SelectorIndex build_selector_index(const Stylesheet& sheet) {
    SelectorIndex index;
    std::uint32_t order = 0;
    for (std::size_t r = 0; r < sheet.rules.size(); ++r) {
        const Rule& rule = sheet.rules[r];
        index.rule_declarations.push_back(prepare_declarations(rule.declarations));
        for (const Selector& selector : rule.selectors) {
            ++order;                                   // every selector counts, matching or not
            if (selector.compounds.empty()) continue;  // the parser never stores one
            compile_selector(index, selector, static_cast<std::uint32_t>(r), order);
        }
    }
    index.buckets.resize(index.symbols.size());
    for (std::uint32_t i = 0; i < index.selectors.size(); ++i) {
        const CompiledSelector& selector = index.selectors[i];
        const std::uint32_t key =
            index.compounds[selector.first_compound + selector.compound_count - 1].key;
        const BucketEntry entry{i, quick_key(index, selector)};
        (key == kNoSymbol ? index.universal_bucket : index.buckets[key]).push_back(entry);
    }
    return index;
}

}  // namespace ovix
