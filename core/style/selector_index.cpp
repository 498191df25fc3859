/*
 * Compiles a style sheet into flat arrays that refer to one another by index, so that matching can
 * work on numbers instead of names. Selectors are compiled in sheet order, which fills the
 * symbols, simples, compounds and chain slots. Only then are the rightmost compounds grouped, the
 * selectors put into buckets by key symbol, and the chain slots listed by key. The steps share the
 * one index under construction, and the later ones read what the earlier ones stored, so their
 * order matters.
 */
#include "style/selector_index.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "css/css_parser.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// Separate tables keep an id and a class of the same name apart. The default is the attribute
// table; compile_selector never interns a universal selector, so none lands there.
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

// How likely a symbol of this kind is to single out few elements.
int rank_of(SimpleSelectorKind kind) {
    switch (kind) {
        case SimpleSelectorKind::Id:
            return 4;
        case SimpleSelectorKind::Class:
            return 3;
        case SimpleSelectorKind::Attribute:
            return 2;
        case SimpleSelectorKind::Type:
            return 1;
        case SimpleSelectorKind::Universal:
            break;
    }
    return 0;
}

// The most selective symbol of a compound: an id, else a class, else an attribute,
// else a type; the first of its kind.
std::uint32_t compound_key(const std::vector<CompiledSimple>& simples, std::uint32_t first,
                           std::uint32_t count) {
    // Universal selectors rank 0 and cannot beat the starting value, so a compound made only of
    // them keeps kNoSymbol.
    std::uint32_t key = kNoSymbol;
    int best = 0;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const int rank = rank_of(simples[i].kind);
        // Strictly greater, so the first of equal rank stays: ".a.b" is keyed by "a", and "p.a#c"
        // by "c".
        if (rank > best) {
            best = rank;
            key = simples[i].symbol;
        }
    }
    return key;
}

std::vector<PreparedDeclaration> prepare_declarations(
    const std::vector<Declaration>& declarations) {
    std::vector<PreparedDeclaration> prepared;
    for (const Declaration& declaration : declarations) {
        const Property property = property_from_name(declaration.property);
        if (property == kUnknownProperty) continue;  // changes nothing wherever it applies
        // Both forms are kept, so the original letter case is still there for values that need it.
        prepared.push_back({property, declaration.value, to_lower(declaration.value)});
    }
    return prepared;
}

// The distinct symbols of a compound, ascending: two compounds with the same ones match
// the same elements.
std::vector<std::uint32_t> symbol_set(const SelectorIndex& index,
                                      const CompiledCompound& compound) {
    std::vector<std::uint32_t> symbols;
    for (std::uint32_t i = 0; i < compound.simple_count; ++i) {
        const CompiledSimple& simple = index.simples[compound.first_simple + i];
        // Leaving out universal selectors makes "*.a" equal to ".a". Numbers are unique across
        // kinds, so the kind need not be stored beside them.
        if (simple.kind != SimpleSelectorKind::Universal) symbols.push_back(simple.symbol);
    }
    std::sort(symbols.begin(), symbols.end());
    // unique removes only neighbours, so the sort has to come first; ".a.a" then equals ".a".
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

// Numbers the distinct rightmost compounds.
class RightmostGroups {
  public:
    explicit RightmostGroups(const SelectorIndex& index) : index_(index) {}

    std::uint32_t of(const CompiledCompound& compound) {
        // The map's size before the insertion is the next unused number, so groups count up from 0
        // without gaps.
        const auto [it, inserted] =
            groups_.try_emplace(symbol_set(index_, compound), groups_.size());
        return static_cast<std::uint32_t>(it->second);
    }

  private:
    const SelectorIndex& index_;
    std::map<std::vector<std::uint32_t>, std::size_t> groups_;
};

// Hands out one chain slot per distinct compound (by the set of its symbols).
class ChainSlots {
  public:
    explicit ChainSlots(SelectorIndex& index) : index_(index) {}

    std::uint32_t slot_of(const CompiledCompound& compound) {
        // The slot offered is the position the compound would take in chain_compounds, so the push
        // below must follow each insertion or slots and positions drift apart.
        const auto [it, inserted] =
            slots_.try_emplace(symbol_set(index_, compound), index_.chain_compounds.size());
        if (inserted)
            index_.chain_compounds.push_back({compound.first_simple, compound.simple_count});
        // Later equal compounds reuse the slot, whose entry points at the simple selectors of the
        // first one seen.
        return static_cast<std::uint32_t>(it->second);
    }

  private:
    SelectorIndex& index_;
    std::map<std::vector<std::uint32_t>, std::size_t> slots_;
};

void compile_selector(SelectorIndex& index, ChainSlots& chain_slots, const Selector& selector,
                      std::uint32_t rule, std::uint32_t order) {
    // What the style sheet parser guarantees.
    assert(!selector.compounds.empty() &&
           selector.combinators.size() + 1 == selector.compounds.size());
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
        // combinators[c - 1] sits between compounds c - 1 and c, so the first compound has none.
        if (c > 0) compound.combinator = selector.combinators[c - 1];
        for (const SimpleSelector& simple : selector.compounds[c]) {
            const std::uint32_t symbol = simple.kind == SimpleSelectorKind::Universal
                                             ? kNoSymbol
                                             : index.symbols.intern(simple.kind, simple.name);
            index.simples.push_back({simple.kind, symbol});
        }
        // Has to wait until the loop above has stored all the compound's simple selectors, because
        // the key is read back from the index. The same holds for the chain slot below.
        compound.key = compound_key(index.simples, compound.first_simple, compound.simple_count);
        // The combinator to the right of a compound decides whether a descendant step looks for
        // it. In "div p > a" only "div" gets a slot: "p" is followed by another combinator, and
        // "a" is the rightmost.
        const bool looked_for_by_descendant_step =
            c + 1 < selector.compounds.size() && selector.combinators[c] == Combinator::Descendant;
        if (looked_for_by_descendant_step) compound.chain_slot = chain_slots.slot_of(compound);
        index.compounds.push_back(compound);
    }
    compiled.first_chain_check = static_cast<std::uint32_t>(index.chain_checks.size());
    // Collects the slots from left to right into one contiguous range for this selector. Equal
    // compounds repeat their slot, so "div div a" lists it twice.
    for (std::uint32_t c = 0; c < compiled.compound_count; ++c) {
        const std::uint32_t slot = index.compounds[compiled.first_compound + c].chain_slot;
        if (slot != kNoSlot) index.chain_checks.push_back(slot);
    }
    compiled.chain_check_count =
        static_cast<std::uint32_t>(index.chain_checks.size()) - compiled.first_chain_check;
    index.selectors.push_back(compiled);
}

// The chain slot most likely to be empty: the nearest descendant step's, preferring
// a compound keyed by an id, class or attribute over one keyed by a type.
std::uint32_t quick_slot(const SelectorIndex& index, const CompiledSelector& selector) {
    std::uint32_t best = kNoSlot;
    int best_rank = 0;
    // The test compares before it decrements, so the walk starts just left of the rightmost
    // compound and ends with the first. With first_compound 10 and three compounds it visits 11
    // and then 10; a single compound is not visited at all.
    for (std::uint32_t c = selector.first_compound + selector.compound_count - 1;
         c-- > selector.first_compound;) {
        const CompiledCompound& compound = index.compounds[c];
        // A compound without a key matches every element, so its slot would hardly ever rule a
        // selector out.
        if (compound.chain_slot == kNoSlot || compound.key == kNoSymbol) continue;
        int rank = 0;
        for (std::uint32_t i = 0; i < compound.simple_count; ++i) {
            const CompiledSimple& simple = index.simples[compound.first_simple + i];
            if (simple.symbol == compound.key) rank = rank_of(simple.kind) > 1 ? 2 : 1;
        }
        // Strictly greater, so the nearer of two equally ranked compounds stays. For ".menu ul a",
        // "ul" is taken first with rank 1 and then replaced by ".menu" with rank 2.
        if (rank > best_rank) {
            best = compound.chain_slot;
            best_rank = rank;
        }
    }
    return best;
}

}  // namespace

// Reads rightmost_group, so the groups must have been assigned before this is called. The ids are
// reordered in place.
void group_by_rightmost(const SelectorIndex& index, std::span<std::uint32_t> ids,
                        std::uint32_t base, std::vector<SelectorRun>& runs) {
    const auto group_of = [&](std::uint32_t id) { return index.selectors[id].rightmost_group; };
    // Ids ascend in sheet order.
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
        return group_of(a) != group_of(b) ? group_of(a) < group_of(b) : a < b;
    });
    for (std::uint32_t i = 0; i < ids.size();) {
        std::uint32_t end = i + 1;
        while (end < ids.size() && group_of(ids[end]) == group_of(ids[i])) ++end;
        // With groups 2, 2, 5 and base 10, the runs are {10, 2} and {12, 1}.
        runs.push_back({base + i, end - i});
        i = end;
    }
}

std::uint32_t SelectorSymbols::intern(SimpleSelectorKind kind, const std::string& name) {
    // One counter serves all four tables, so a number identifies both kind and name and can index
    // an array directly. A name already present keeps its first number.
    const auto [it, inserted] = tables_[table_of(kind)].try_emplace(name, count_);
    if (inserted) ++count_;
    return it->second;
}

// Does not add the name, so looking up names from a document cannot make the symbol count grow
// past the arrays sized from it.
std::uint32_t SelectorSymbols::find(SimpleSelectorKind kind, std::string_view name) const {
    const Table& table = tables_[table_of(kind)];
    const auto it = table.find(name);
    return it == table.end() ? kNoSymbol : it->second;
}

SelectorIndex build_selector_index(const Stylesheet& sheet) {
    SelectorIndex index;
    ChainSlots chain_slots(index);
    std::uint32_t order = 0;
    for (std::size_t r = 0; r < sheet.rules.size(); ++r) {
        const Rule& rule = sheet.rules[r];
        // Pushed even when no declaration survives, so that a compiled selector's `rule` stays a
        // valid position in this list.
        index.rule_declarations.push_back(prepare_declarations(rule.declarations));
        for (const Selector& selector : rule.selectors) {
            ++order;  // every selector counts, matching or not
            compile_selector(index, chain_slots, selector, static_cast<std::uint32_t>(r), order);
        }
    }
    // Selectors are grouped only after all are compiled, and before the free ones are sorted
    // below, which needs the group numbers.
    RightmostGroups groups(index);
    for (CompiledSelector& selector : index.selectors)
        selector.rightmost_group =
            groups.of(index.compounds[selector.first_compound + selector.compound_count - 1]);

    // One bucket per symbol and the universal bucket after them.
    const auto universal = index.symbols.size();
    // The free ids wait in a list per bucket because each bucket's ids must end up side by side in
    // the shared array.
    std::vector<std::vector<std::uint32_t>> free_by_bucket(universal + 1);
    index.buckets.resize(universal + 1);
    for (std::uint32_t i = 0; i < index.selectors.size(); ++i) {
        const CompiledSelector& selector = index.selectors[i];
        const std::uint32_t key =
            index.compounds[selector.first_compound + selector.compound_count - 1].key;
        // kNoSymbol is the largest 32-bit value and cannot serve as an index, so it is mapped to
        // the last bucket.
        const std::uint32_t bucket = key == kNoSymbol ? universal : key;
        if (selector.compound_count == 1) {
            free_by_bucket[bucket].push_back(i);
        } else {
            // The quick slot may be kNoSlot, for instance when no descendant step is present; such
            // an entry cannot be skipped on its slot alone.
            index.buckets[bucket].chained.push_back({i, quick_slot(index, selector)});
        }
    }
    // Entries with the same quick slot end up side by side, and those with kNoSlot, the largest
    // value, come last. The sort is not stable, so sheet order within a slot is not kept.
    const auto by_quick_slot = [](const BucketEntry& a, const BucketEntry& b) {
        return a.quick_slot < b.quick_slot;
    };
    for (std::uint32_t b = 0; b <= universal; ++b) {
        SelectorBucket& bucket = index.buckets[b];
        std::sort(bucket.chained.begin(), bucket.chained.end(), by_quick_slot);
        std::vector<std::uint32_t>& free = free_by_bucket[b];
        bucket.first_free_run = static_cast<std::uint32_t>(index.free_runs.size());
        // The base is the array's size before this bucket's ids are added, so the runs point at
        // their final places. The ids must be appended after grouping, once they are in order.
        group_by_rightmost(index, free, static_cast<std::uint32_t>(index.free_selectors.size()),
                           index.free_runs);
        bucket.free_run_count =
            static_cast<std::uint32_t>(index.free_runs.size()) - bucket.first_free_run;
        index.free_selectors.insert(index.free_selectors.end(), free.begin(), free.end());
    }
    // Has no extra place for a universal key; that case goes to keyless_chain_slot.
    index.chain_slots_by_key.resize(index.symbols.size());
    for (std::uint32_t slot = 0; slot < index.chain_compounds.size(); ++slot) {
        const ChainCompound& compound = index.chain_compounds[slot];
        const std::uint32_t key =
            compound_key(index.simples, compound.first_simple, compound.simple_count);
        if (key == kNoSymbol) {
            // At most one slot gets here: all compounds made only of universal selectors have the
            // same empty symbol set and so share a slot.
            index.keyless_chain_slot = slot;
        } else {
            index.chain_slots_by_key[key].push_back(slot);
        }
    }
    return index;
}

}  // namespace ovix
