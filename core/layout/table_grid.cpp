#include "layout/table_grid.h"

#include <algorithm>
#include <cstdint>

#include "html/html_integers.h"

namespace ovix {

namespace {

// HTML's colspan and rowspan limits.
constexpr std::uint32_t kMostColspan = 1000;
constexpr std::uint32_t kMostRowspan = 65534;

// A span attribute, HTML's non-negative integer held at `most`; absent or unreadable gives
// `fallback`.
std::uint32_t span_attribute(const LayoutContext& ctx, NodeId node, std::string_view name,
                             std::uint32_t fallback, std::uint32_t most) {
    const auto text = get_attr(ctx.doc, node, name);
    const std::optional<std::int64_t> value = text ? parse_html_non_negative(*text) : std::nullopt;
    return value ? static_cast<std::uint32_t>(std::min<std::int64_t>(*value, most)) : fallback;
}

// The rows of the groups before placing, each group's rows and each row's cells in one
// stretch of the builder's lists: a row element or an anonymous row.
struct PendingRow {
    NodeId node = kNoNode;
    std::uint32_t first_cell = 0;
    std::uint32_t end_cell = 0;
};

struct PendingGroup {
    NodeId node = kNoNode;
    TableRole role = TableRole::RowGroup;
    std::uint32_t first_row = 0;
    std::uint32_t end_row = 0;
};

class GridBuilder {
  public:
    explicit GridBuilder(const LayoutContext& ctx) : ctx_(ctx) {}

    TableGrid build(std::span<const NodeId> parts) {
        for (NodeId part : parts) take_table_child(part);
        // Fresh memory costs a fault a page: the placed lists are sized once, not doubled.
        grid_.rows.reserve(rows_.size());
        grid_.cells.reserve(cells_.size());
        // Header groups first, footer groups last, the rest in document order.
        for (const TableRole pass :
             {TableRole::HeaderGroup, TableRole::RowGroup, TableRole::FooterGroup}) {
            for (const PendingGroup& g : groups_) {
                const TableRole role =
                    g.role == TableRole::HeaderGroup || g.role == TableRole::FooterGroup
                        ? g.role
                        : TableRole::RowGroup;
                if (role == pass) place_group(g);
            }
        }
        return std::move(grid_);
    }

  private:
    // Visible element children, and nothing for blank text and comments; other text has no
    // cell (browsers move it out before the table).
    template <typename OnElement>
    void for_each_part(NodeId parent, OnElement&& on_element) {
        for (NodeId child : ctx_.doc.nodes.children(parent)) on_part(child, on_element);
    }
    template <typename OnElement>
    void on_part(NodeId node, OnElement&& on_element) {
        if (ctx_.is_hidden(node)) return;
        if (ctx_.doc.nodes.kind(node) != NodeKind::Element) return;
        on_element(node, ctx_.style(node).table_role);
    }

    void take_table_child(NodeId node) {
        on_part(node, [&](NodeId part, TableRole role) {
            if (role == TableRole::Caption) {
                grid_.captions.push_back(part);
                loose_ = kNoGroup;
            } else if (is_row_group(role)) {
                groups_.push_back({part, role, row_count(), row_count()});
                loose_ = kNoGroup;
                const std::size_t group = groups_.size() - 1;
                for_each_part(part, [&](NodeId row, TableRole r) {
                    take_group_child(groups_[group], row, r);
                });
            } else {
                // Rows and cells outside a group share an anonymous one.
                if (loose_ == kNoGroup) {
                    groups_.push_back({kNoNode, TableRole::RowGroup, row_count(), row_count()});
                    loose_ = groups_.size() - 1;
                }
                take_group_child(groups_[loose_], part, role);
            }
        });
    }

    std::uint32_t row_count() const { return static_cast<std::uint32_t>(rows_.size()); }
    std::uint32_t cell_count() const { return static_cast<std::uint32_t>(cells_.size()); }

    // A group's rows are the last ones made, as nothing else comes between them.
    void take_group_child(PendingGroup& group, NodeId node, TableRole role) {
        if (role == TableRole::Row) {
            rows_.push_back({node, cell_count(), cell_count()});
            for_each_part(node, [&](NodeId cell, TableRole) { cells_.push_back(cell); });
            rows_.back().end_cell = cell_count();
            group.end_row = row_count();
            return;
        }
        // A cell (or anything else) outside a row: into the anonymous row before it.
        if (group.end_row == group.first_row || rows_.back().node != kNoNode) {
            rows_.push_back({kNoNode, cell_count(), cell_count()});
            group.end_row = row_count();
        }
        cells_.push_back(node);
        rows_.back().end_cell = cell_count();
    }

    void place_group(const PendingGroup& g) {
        const auto first = static_cast<std::uint32_t>(grid_.rows.size());
        const auto end = first + (g.end_row - g.first_row);
        // busy_[c]: the row below the last one a cell in column c covers.
        for (std::uint32_t r = first; r < end; ++r) {
            const PendingRow& row = rows_[g.first_row + (r - first)];
            grid_.rows.push_back(row.node);
            std::uint32_t col = 0;
            for (std::uint32_t i = row.first_cell; i < row.end_cell; ++i) {
                const NodeId cell = cells_[i];
                while (col < busy_.size() && busy_[col] > r) ++col;
                if (col >= kMostTableColumns) break;
                const std::uint32_t colspan =
                    std::min(std::max(span_attribute(ctx_, cell, "colspan", 1, kMostColspan), 1u),
                             kMostTableColumns - col);
                std::uint32_t rowspan = span_attribute(ctx_, cell, "rowspan", 1, kMostRowspan);
                if (rowspan == 0 || rowspan > end - r) rowspan = end - r;
                if (busy_.size() < col + colspan) busy_.resize(col + colspan, 0);
                for (std::uint32_t c = col; c < col + colspan; ++c)
                    busy_[c] = std::max(busy_[c], r + rowspan);
                grid_.cells.push_back({cell, r, col, colspan, rowspan});
                grid_.columns = std::max(grid_.columns, col + colspan);
                col += colspan;
            }
        }
        // Row spans end with their group.
        std::fill(busy_.begin(), busy_.end(), 0u);
        if (end > first) grid_.groups.push_back({g.node, first, end});
    }

    const LayoutContext& ctx_;
    TableGrid grid_;
    std::vector<PendingGroup> groups_;
    std::vector<PendingRow> rows_;
    std::vector<NodeId> cells_;
    static constexpr std::size_t kNoGroup = SIZE_MAX;
    // The anonymous group that rows and cells outside any group go into, while it is open.
    std::size_t loose_ = kNoGroup;
    std::vector<std::uint32_t> busy_;
};

}  // namespace

TableGrid build_table_grid(const LayoutContext& ctx, std::span<const NodeId> parts) {
    return GridBuilder(ctx).build(parts);
}

}  // namespace ovix
