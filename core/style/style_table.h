// The computed styles of a document, one per node by node id. Nodes whose styles are
// equal share one record (a text node takes its parent's, most elements of a class
// compute the same values), so a page holds a few records and one index per node.
#pragma once

#include <cstdint>
#include <vector>

#include "html/document.h"
#include "memory/large_block.h"
#include "style/computed_style.h"

namespace ovix {

class StyleTable {
  public:
    StyleTable() = default;
    // Every node its own record, as given (tables made by hand).
    StyleTable(std::vector<ComputedStyle> per_node);  // NOLINT: converts on purpose

    const ComputedStyle& operator[](NodeId node) const { return styles_[of_node_[node]]; }
    std::size_t size() const { return of_node_.size(); }
    // Nodes with the same id have the same style.
    std::uint32_t style_id(NodeId node) const { return of_node_[node]; }
    std::size_t record_count() const { return styles_.size(); }
    const ComputedStyle& record(std::uint32_t id) const { return styles_[id]; }
    // Gives every record the family `family_of(record)` names (reading mode: the faces the
    // shell draws with, once layout has measured with them).
    template <class FamilyOf>
    void rename_families(FamilyOf&& family_of) {
        for (ComputedStyle& s : styles_) s.font_family = family_of(s);
    }

  private:
    friend class StyleTableBuilder;

    LargeVector<std::uint32_t> of_node_;
    std::vector<ComputedStyle> styles_;
};

// Fills a table node by node, keeping one record per distinct style.
class StyleTableBuilder {
  public:
    // Every node starts with default_style().
    explicit StyleTableBuilder(std::size_t node_count);

    // The id of the record equal to `style`, made if there is none yet.
    std::uint32_t intern(ComputedStyle style);
    // The id of `id`'s style with display Inline: what a text node below it gets.
    std::uint32_t inline_variant(std::uint32_t id);

    const ComputedStyle& style(std::uint32_t id) const { return table_.styles_[id]; }
    std::uint32_t id_of(NodeId node) const { return table_.of_node_[node]; }
    void set(NodeId node, std::uint32_t id) { table_.of_node_[node] = id; }

    StyleTable finish() { return std::move(table_); }

  private:
    void grow_slots();

    StyleTable table_;
    // Open addressing over record ids (kEmpty marks a free slot), with each record's hash.
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> inline_variants_;
};

}  // namespace ovix
