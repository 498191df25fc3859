// Reading mode: a table's parts placed on its grid of rows and columns, with the anonymous
// rows CSS makes for cells that have none and the row order browsers show (header groups
// first, footer groups last).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/layout_context.h"

namespace ovix {

struct TableCellSlot {
    NodeId node = kNoNode;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::uint32_t colspan = 1;
    std::uint32_t rowspan = 1;
};

// A row group in display order; node kNoNode for rows with no group of their own.
struct TableGroupSlot {
    NodeId node = kNoNode;
    std::uint32_t first_row = 0;
    std::uint32_t end_row = 0;
};

struct TableGrid {
    std::vector<NodeId> captions;
    std::vector<TableGroupSlot> groups;
    // By row, in display order: the row element, or kNoNode for an anonymous row.
    std::vector<NodeId> rows;
    // In row order, left to right within a row.
    std::vector<TableCellSlot> cells;
    std::uint32_t columns = 0;
};

// Columns past this are dropped with their cells: no page needs them, and each costs room.
inline constexpr std::uint32_t kMostTableColumns = 10000;

// The grid of the table parts `parts` (a table's children, or the run of stray parts an
// anonymous table wraps). Blank text between parts is skipped; other text has no cell.
TableGrid build_table_grid(const LayoutContext& ctx, std::span<const NodeId> parts);

// Whether a child of a table part is itself one of the parts `role` holds: what is not is
// treated as a cell.
inline bool is_row_group(TableRole role) {
    return role == TableRole::RowGroup || role == TableRole::HeaderGroup ||
           role == TableRole::FooterGroup;
}

}  // namespace ovix
