// Reading mode's automatic table layout, widths: the least and most room content needs
// (min-content and max-content), each column's from its cells', and the columns' widths for
// a table width, as CSS 2.1's automatic table layout and browsers share them out.
#pragma once

#include <vector>

#include "layout/layout_context.h"
#include "layout/table_grid.h"

namespace ovix {

struct ContentWidths {
    float least = 0;  // the widest piece no line can break
    float most = 0;   // the widest line when nothing wraps
};

// The content widths of a block's content (its own margins, borders and padding left out).
ContentWidths reading_content_widths(LayoutContext& ctx, NodeId node);

// What a table's columns need and ask for, each column's border-box widths from its cells.
struct TableColumns {
    std::vector<float> least;
    std::vector<float> most;
    std::vector<float> percent;  // negative: none
    std::vector<bool> fixed;     // a cell gave the column a length
    float spacing = 0;           // border-spacing between columns (0 when collapsed)
};

TableColumns measure_table_columns(LayoutContext& ctx, const TableGrid& grid,
                                   const ComputedStyle& table);

// The width a table's columns and their spacing take at least and at most, with the table's
// own borders and padding: for a table inside content that is measured.
ContentWidths table_content_widths(LayoutContext& ctx, const TableGrid& grid,
                                   const ComputedStyle& table, const TableColumns& columns);

// The same for the table element `node`, margins included, for its container's widths.
ContentWidths reading_table_widths(LayoutContext& ctx, NodeId node);

// Collapsed borders: how far neighbouring tracks overlap at each grid line, so that the
// borders meeting there are drawn over each other as one line; the lines between columns
// (`across` false) or between rows (true), outer lines first and last.
std::vector<float> shared_border_lines(const LayoutContext& ctx, const TableGrid& grid,
                                       const ComputedStyle& table, bool across);

// What collapsed borders take back from the columns' widths: the overlaps of every line.
float collapsed_overlap(const LayoutContext& ctx, const TableGrid& grid,
                        const ComputedStyle& table);

// The columns' widths when they share `room` (the table's width less its spacing, borders
// and padding); below their least they keep their least and the table overflows.
std::vector<float> distribute_table_columns(const TableColumns& columns, float room);

}  // namespace ovix
