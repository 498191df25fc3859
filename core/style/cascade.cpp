// The cascade walk: user-agent style, inheritance, matching rules, style attribute.
#include "style/cascade.h"

#include <algorithm>
#include <cassert>

#include "css/css_parser.h"
#include "style/apply_declaration.h"
#include "style/selector_index.h"
#include "style/user_agent_style.h"

namespace ovix {

namespace {

struct MatchedSelector {
    Specificity specificity;
    std::uint32_t order;
    std::uint32_t rule;
};

class CascadeWalk {
  public:
    CascadeWalk(const Document& doc, const Stylesheet& sheet)
        : doc_(doc),
          index_(build_selector_index(sheet)),
          keys_(build_document_keys(doc, index_.symbols)),
          chain_(index_),
          candidates_(index_.buckets.size() + 1),
          styles_(doc.nodes.size()) {}

    StyleTable run() {
        walk_tree(
            doc_,
            [&](NodeId node) {
                const NodeId parent = doc_.nodes.parent(node);
                if (parent == kNoNode) {
                    styles_.set(node, styles_.intern(style_node(node, user_agent_style("html"))));
                } else if (doc_.nodes.kind(node) == NodeKind::Text) {
                    // A copy of the parent's finished style, shown inline.
                    styles_.set(node, styles_.inline_variant(styles_.id_of(parent)));
                    return true;
                } else {
                    const ComputedStyle& parent_style = styles_.style(styles_.id_of(parent));
                    styles_.set(node, styles_.intern(style_node(node, parent_style)));
                }
                chain_.push(index_, keys_, node);
                return true;
            },
            [&](NodeId node) {
                if (doc_.nodes.kind(node) != NodeKind::Text) chain_.pop();
            });
        return styles_.finish();
    }

  private:
    // An element's style; text nodes take their parent's, shown inline, in run().
    ComputedStyle style_node(NodeId node, const ComputedStyle& parent) {
        const std::string_view tag = tag_name(doc_, node);
        ComputedStyle style = user_agent_style(tag);
        inherit(style, parent, user_agent_own_inherited_fields(tag));

        collect_matches(node);
        for (const MatchedSelector& match : matched_) {
            for (const PreparedDeclaration& d : index_.rule_declarations[match.rule])
                apply_property(style, d.property, d.value, d.lower_value, parent.font_size);
        }
        if (const auto attribute = get_attr(doc_, node, "style")) {
            for (const Declaration& d : parse_declarations(*attribute))
                apply_declaration(style, d.property, d.value, parent.font_size);
        }
        return style;
    }

    // The fields marked Inherited in OVIX_STYLE_FIELDS, except those the tag keeps. font_size
    // is not among them: an element without a size of its own keeps its tag's, where browsers
    // take the parent's (core/README.md, deliberate differences).
    static void inherit(ComputedStyle& style, const ComputedStyle& parent, OwnInheritedFields own) {
#define OVIX_INHERIT_STYLE_FIELD(type, name, initial, inheritance)      \
    if constexpr (Inheritance::inheritance == Inheritance::Inherited) { \
        if (!own.keeps(StyleField::name)) style.name = parent.name;     \
    }
        OVIX_STYLE_FIELDS(OVIX_INHERIT_STYLE_FIELD)
#undef OVIX_INHERIT_STYLE_FIELD
    }

    // Fills matched_ with the selectors that match `node`, in cascade order.
    void collect_matches(NodeId node) {
        matched_.clear();
        const NodeKeys& keys = keys_.nodes[node];
        // Each selector sits in one bucket and the node's symbols are distinct,
        // so no selector is seen twice.
        if (keys.id != kNoSymbol) match_bucket(node, keys.id);
        for (std::uint32_t i = 0; i < keys.class_count; ++i)
            match_bucket(node, keys_.pool[keys.first_class + i]);
        for (std::uint32_t i = 0; i < keys.attribute_count; ++i)
            match_bucket(node, keys_.pool[keys.first_attribute + i]);
        if (keys.tag != kNoSymbol) match_bucket(node, keys.tag);
        match_bucket(node, static_cast<std::uint32_t>(index_.buckets.size()));
        // Orders are distinct, so this total order gives exactly the sequence a
        // stable sort of the sheet-ordered matches would.
        std::sort(matched_.begin(), matched_.end(),
                  [](const MatchedSelector& a, const MatchedSelector& b) {
                      if (a.specificity != b.specificity) return a.specificity < b.specificity;
                      return a.order < b.order;
                  });
    }

    // Adds the selectors of one bucket that match `node`. Which of them can match the
    // ancestors depends on the parent alone, so siblings share that list.
    void match_bucket(NodeId node, std::uint32_t bucket_id) {
        const std::vector<BucketEntry>& bucket =
            bucket_id < index_.buckets.size() ? index_.buckets[bucket_id] : index_.universal_bucket;
        if (bucket.empty()) return;
        const NodeId parent = doc_.nodes[node].parent;
        SiblingCandidates& candidates = candidates_[bucket_id];
        if (candidates.parent != parent || parent == kNoNode) {
            candidates.parent = parent;
            candidates.selectors.clear();
            collect_candidates(node, bucket, candidates.selectors);
        }
        for (const std::uint32_t id : candidates.selectors) {
            const CompiledSelector& selector = index_.selectors[id];
            if (matches_rightmost(keys_, index_, node, selector))
                matched_.push_back({selector.specificity, selector.order, selector.rule});
        }
    }

    // The selectors of `bucket` whose ancestor compounds match the ancestors of `node`.
    void collect_candidates(NodeId node, const std::vector<BucketEntry>& bucket,
                            std::vector<std::uint32_t>& out) const {
        const auto consider = [&](std::uint32_t id) {
            const CompiledSelector& selector = index_.selectors[id];
            if (chain_.may_match(index_, selector) &&
                ancestors_match(doc_, keys_, index_, chain_, node, selector))
                out.push_back(id);
        };
        const std::vector<std::uint32_t>& active = chain_.active_slots();
        if (bucket.size() <= 8 * (active.size() + 1)) {
            for (const BucketEntry entry : bucket)
                if (chain_.has(entry.quick_slot)) consider(entry.selector);
            return;
        }
        // A long bucket: only the groups of the quick slots some ancestor fills, and the
        // group that needs none, can hold a match. The order found does not matter.
        const auto group = [&](std::uint32_t slot) {
            const auto range = std::equal_range(bucket.begin(), bucket.end(), BucketEntry{0, slot},
                                                [](const BucketEntry& a, const BucketEntry& b) {
                                                    return a.quick_slot < b.quick_slot;
                                                });
            for (auto it = range.first; it != range.second; ++it) consider(it->selector);
        };
        for (const std::uint32_t slot : active) group(slot);
        group(kNoSlot);
    }

    struct SiblingCandidates {
        NodeId parent = kNoNode;
        std::vector<std::uint32_t> selectors;
    };

    const Document& doc_;
    const SelectorIndex index_;
    const DocumentKeys keys_;
    AncestorChain chain_;
    std::vector<SiblingCandidates> candidates_;  // by bucket; the universal bucket last
    StyleTableBuilder styles_;
    std::vector<MatchedSelector> matched_;
};

}  // namespace

StyleTable compute_styles(const Document& doc, const Stylesheet& sheet) {
    assert(check_document_arena(doc));
    return CascadeWalk(doc, sheet).run();
}

}  // namespace ovix
