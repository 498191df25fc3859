// The cascade walk: user-agent style, inheritance, matching rules, style attribute.
#include "style/cascade.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "css/css_parser.h"
#include "render_cancel.h"
#include "style/apply_declaration.h"
#include "style/form_control_style.h"
#include "style/reading_font.h"
#include "style/reading_style.h"
#include "style/reading_table_style.h"
#include "style/selector_index.h"
#include "style/user_agent_style.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

struct MatchedSelector {
    Specificity specificity;
    std::uint32_t order;
    std::uint32_t rule;
};

// Elements whose matching selectors come to at least this many share one cascade result
// when they also share their tag, their parent's style and the runs that match; fewer are
// cheaper to apply again than to look up.
constexpr std::size_t kSharedFrom = 16;

class CascadeWalk {
  public:
    CascadeWalk(const Document& doc, const Stylesheet& sheet, RenderMode mode,
                const std::atomic<bool>* cancel, CascadeCounts* counts)
        : reading_(mode == RenderMode::Reading),
          doc_(doc),
          index_(build_selector_index(sheet)),
          keys_(build_document_keys(doc, index_.symbols)),
          chain_(index_),
          candidates_(index_.buckets.size()),
          styles_(doc.nodes.size()),
          cancel_(cancel),
          counts_(counts != nullptr ? *counts : own_counts_) {}

    StyleTable run() {
        std::uint32_t until_check = kCancelCheckEvery;
        walk_tree(
            doc_,
            [&](NodeId node) {
                if (--until_check == 0) {
                    until_check = kCancelCheckEvery;
                    if (cancel_requested(cancel_)) return false;
                }
                const NodeId parent = doc_.nodes.parent(node);
                if (parent == kNoNode) {
                    styles_.set(node, style_node(node, kNoParentStyle));
                } else if (doc_.nodes.kind(node) == NodeKind::Text) {
                    // A copy of the parent's finished style, shown inline.
                    styles_.set(node, styles_.inline_variant(styles_.id_of(parent)));
                    return true;
                } else {
                    styles_.set(node, style_node(node, styles_.id_of(parent)));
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
    static constexpr std::uint32_t kNoParentStyle = UINT32_MAX;
    static constexpr std::uint32_t kCancelCheckEvery = 1024;

    // The cascade's result for an element before its style attribute, and its record once
    // an element without one has taken it.
    struct SharedResult {
        ComputedStyle style;
        std::uint32_t id = UINT32_MAX;
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    // The element's style record; the root's parent style is the user agent's html style.
    std::uint32_t style_node(NodeId node, std::uint32_t parent_id) {
        const ComputedStyle& parent =
            parent_id == kNoParentStyle ? root_parent_ : styles_.style(parent_id);
        const std::string_view tag = tag_name(doc_, node);
        collect_runs(node);
        const std::optional<std::string_view> attribute = get_attr(doc_, node, "style");
        // Reading mode finishes a style only after its style attribute, so only elements
        // without one (and without size attributes) share a result.
        if (reading_ && (attribute || run_selectors_ < kSharedFrom || takes_dimension_hints(tag) ||
                         style_reads_type(tag) || takes_table_hints(tag, doc_, node)))
            return styles_.intern(reading_cascade(node, tag, parent, attribute));
        if (run_selectors_ < kSharedFrom) {
            ComputedStyle style = cascade(tag, parent);
            if (attribute) apply_style_attribute(style, *attribute, parent);
            return styles_.intern(style);
        }
        // Everything the cascade below reads: the tag, the parent's style (by its record)
        // and the matching runs.
        const auto tag_length = static_cast<std::uint32_t>(tag.size());
        shared_key_.assign(reinterpret_cast<const char*>(&tag_length), sizeof tag_length);
        shared_key_.append(tag);
        shared_key_.append(reinterpret_cast<const char*>(&parent_id), sizeof parent_id);
        shared_key_.append(reinterpret_cast<const char*>(run_keys_.data()),
                           run_keys_.size() * sizeof(std::uint32_t));
        auto it = shared_.find(std::string_view(shared_key_));
        if (it == shared_.end())
            it = shared_
                     .emplace(
                         shared_key_,
                         SharedResult{reading_ ? reading_cascade(node, tag, parent, std::nullopt)
                                               : cascade(tag, parent)})
                     .first;
        SharedResult& shared = it->second;
        if (attribute) {
            ComputedStyle style = shared.style;
            apply_style_attribute(style, *attribute, parent);
            return styles_.intern(style);
        }
        if (shared.id == UINT32_MAX) shared.id = styles_.intern(shared.style);
        return shared.id;
    }

    // User-agent style, inheritance and the rules of the runs collect_runs found.
    ComputedStyle cascade(std::string_view tag, const ComputedStyle& parent) {
        ComputedStyle style = user_agent_style(tag);
        inherit(style, parent, user_agent_own_inherited_fields(tag));
        order_matches();
        for (const MatchedSelector& match : matched_) {
            for (const PreparedDeclaration& d : index_.rule_declarations[match.rule]) {
                apply_property(style, d.property, d.value, d.lower_value, parent.font_size);
                ++counts_.declarations_applied;
            }
        }
        return style;
    }

    static void apply_style_attribute(ComputedStyle& style, std::string_view attribute,
                                      const ComputedStyle& parent) {
        for (const Declaration& d : parse_declarations(attribute))
            apply_declaration(style, d.property, d.value, parent.font_size);
    }

    // Reading mode's cascade, style attribute included: lengths in em, % and rem and
    // line-height are only finished once every declaration is in.
    ComputedStyle reading_cascade(NodeId node, std::string_view tag, const ComputedStyle& parent,
                                  std::optional<std::string_view> attribute) {
        ComputedStyle style = user_agent_style(tag);
        inherit(style, parent, user_agent_own_inherited_fields(tag));
        inherit_reading_fields(style, parent, tag);
        apply_form_control_defaults(style, tag, get_attr(doc_, node, "type"));
        if (takes_dimension_hints(tag))
            apply_dimension_hints(style, get_attr(doc_, node, "width"),
                                  get_attr(doc_, node, "height"));
        if (takes_table_hints(tag, doc_, node)) apply_table_hints(style, tag, doc_, node);
        PendingLineHeight pending;
        const FontSizeBases bases{parent.font_size, node == doc_.root ? 16.0f : root_font_size_};
        // The font size first, in cascade order, so that em lengths of every other
        // declaration take the element's own size wherever they stand. The font shorthand
        // sets its size in that pass and the rest of the font in the other.
        static const Property font_size = property_from_name("font-size");
        static const Property font = property_from_name("font");
        bool size_pass = true;
        const auto applies_now = [&](Property property) {
            return size_pass ? property == font_size || property == font : property != font_size;
        };
        const auto apply = [&](Property property, std::string_view value,
                               std::string_view lower_value) {
            if (property == font) {
                apply_font_shorthand(style, parent, value,
                                     size_pass ? FontPart::Size : FontPart::Rest, bases, pending);
            } else if (!apply_reading_property(style, property, lower_value, bases, pending)) {
                apply_property(style, property, value, lower_value, parent.font_size);
            }
        };
        order_matches();
        const std::vector<Declaration> own =
            attribute ? parse_declarations(*attribute) : std::vector<Declaration>{};
        for (const bool pass : {true, false}) {
            size_pass = pass;
            for (const MatchedSelector& match : matched_) {
                for (const PreparedDeclaration& d : index_.rule_declarations[match.rule]) {
                    if (!applies_now(d.property)) continue;
                    apply(d.property, d.value, d.lower_value);
                    ++counts_.declarations_applied;
                }
            }
            for (const Declaration& d : own) {
                const Property property = property_from_name(d.property);
                if (!applies_now(property)) continue;
                apply(property, d.value, to_lower(d.value));
            }
        }
        finish_reading_style(style, parent, pending);
        if (node == doc_.root) root_font_size_ = style.font_size;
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

    // Finds the runs of selectors that match `node`: in runs_, with their count in
    // run_selectors_ and what names each of them in run_keys_.
    void collect_runs(NodeId node) {
        runs_.clear();
        run_keys_.clear();
        run_selectors_ = 0;
        const NodeKeys& keys = keys_.nodes[node];
        // Each selector sits in one bucket and the node's symbols are distinct,
        // so no selector is seen twice.
        if (keys.id != kNoSymbol) match_bucket(node, keys.id);
        for (std::uint32_t i = 0; i < keys.class_count; ++i)
            match_bucket(node, keys_.pool[keys.first_class + i]);
        for (std::uint32_t i = 0; i < keys.attribute_count; ++i)
            match_bucket(node, keys_.pool[keys.first_attribute + i]);
        if (keys.tag != kNoSymbol) match_bucket(node, keys.tag);
        match_bucket(node, static_cast<std::uint32_t>(index_.buckets.size() - 1));
    }

    // matched_: the selectors of the runs, in cascade order.
    void order_matches() {
        matched_.clear();
        for (const std::span<const std::uint32_t> run : runs_) {
            for (const std::uint32_t id : run) {
                const CompiledSelector& selector = index_.selectors[id];
                matched_.push_back({selector.specificity, selector.order, selector.rule});
            }
        }
        // Orders are distinct, so this total order gives exactly the sequence a
        // stable sort of the sheet-ordered matches would.
        std::sort(matched_.begin(), matched_.end(),
                  [](const MatchedSelector& a, const MatchedSelector& b) {
                      if (a.specificity != b.specificity) return a.specificity < b.specificity;
                      return a.order < b.order;
                  });
    }

    void add_run(std::span<const std::uint32_t> run, std::uint32_t list, std::uint32_t at) {
        runs_.push_back(run);
        run_selectors_ += run.size();
        run_keys_.push_back(list);
        run_keys_.push_back(at);
    }

    bool run_matches(NodeId node, const std::uint32_t* ids) {
        ++counts_.compound_tests;
        return matches_rightmost(keys_, index_, node, index_.selectors[*ids]);
    }

    // Adds the runs of one bucket that match `node`: each run is one test. The runs of
    // selectors with ancestor compounds depend on the parent alone, so siblings share them.
    void match_bucket(NodeId node, std::uint32_t bucket_id) {
        const SelectorBucket& bucket = index_.buckets[bucket_id];
        for (std::uint32_t r = bucket.first_free_run;
             r < bucket.first_free_run + bucket.free_run_count; ++r) {
            const SelectorRun run = index_.free_runs[r];
            const std::uint32_t* ids = index_.free_selectors.data() + run.first;
            if (run_matches(node, ids)) add_run({ids, run.count}, 0, r);
        }
        if (bucket.chained.empty()) return;
        const NodeId parent = doc_.nodes[node].parent;
        SiblingCandidates& candidates = candidates_[bucket_id];
        if (candidates.parent != parent || parent == kNoNode) {
            candidates.parent = parent;
            candidates.list = ++candidate_lists_;
            candidates.selectors.clear();
            candidates.runs.clear();
            collect_candidates(node, bucket.chained, candidates.selectors);
            group_by_rightmost(index_, candidates.selectors, 0, candidates.runs);
        }
        for (std::uint32_t r = 0; r < candidates.runs.size(); ++r) {
            const SelectorRun run = candidates.runs[r];
            const std::uint32_t* ids = candidates.selectors.data() + run.first;
            if (run_matches(node, ids)) add_run({ids, run.count}, candidates.list, r);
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
        std::uint32_t list = 0;  // names this content of the list: no two fills share it
        std::vector<std::uint32_t> selectors;
        std::vector<SelectorRun> runs;
    };

    const bool reading_;
    float root_font_size_ = 16;  // reading mode: what rem lengths are taken of
    const Document& doc_;
    const SelectorIndex index_;
    const DocumentKeys keys_;
    AncestorChain chain_;
    std::vector<SiblingCandidates> candidates_;  // by bucket
    std::uint32_t candidate_lists_ = 0;
    StyleTableBuilder styles_;
    const ComputedStyle root_parent_ =
        reading_ ? reading_root_parent_style(user_agent_style("html")) : user_agent_style("html");
    const std::atomic<bool>* cancel_;
    CascadeCounts own_counts_;
    CascadeCounts& counts_;
    std::vector<std::span<const std::uint32_t>> runs_;
    std::vector<std::uint32_t> run_keys_;
    std::size_t run_selectors_ = 0;
    std::string shared_key_;
    std::unordered_map<std::string, SharedResult, NameHash, std::equal_to<>> shared_;
    std::vector<MatchedSelector> matched_;
};

}  // namespace

StyleTable compute_styles(const Document& doc, const Stylesheet& sheet, RenderMode mode,
                          const std::atomic<bool>* cancel, CascadeCounts* counts) {
    assert(check_document_arena(doc));
    return CascadeWalk(doc, sheet, mode, cancel, counts).run();
}

}  // namespace ovix
