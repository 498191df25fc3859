/*
 * Lays out a table, real or anonymous, as boxes in the layout tree. Both entry points build the
 * grid, measure its columns, settle the table's width, stack the captions, hand the remaining room
 * to the columns and let a GridLayout place the cells. Cells are laid out before their rows have
 * positions, because their heights decide the rows'; they are then shifted into place as runs of
 * consecutive boxes. Widths are thus final before any cell is laid out, and heights follow from
 * the content.
 */
#include "layout/table_layout.h"

#include <limits>
#include <utility>
#include <vector>

#include "layout/block_layout.h"
#include "layout/table_grid.h"
#include "layout/table_widths.h"

namespace ovix {

namespace {

// Grid lines of one axis: where each track's cell boxes start and end.
struct Tracks {
    // Indexed by track. A cell over several tracks runs from the start of its first to the end of
    // its last, which takes in the spacing between them.
    std::vector<float> start;
    std::vector<float> end;
};

// Places one grid under `table_box`. Meant for a single run: group_boxes_ is added to and not
// cleared, and the grid and style are held by reference, so they must outlive it.
class GridLayout {
  public:
    GridLayout(LayoutContext& ctx, LayoutTree& tree, const TableGrid& grid,
               const ComputedStyle& table, BoxId table_box)
        : ctx_(ctx), tree_(tree), grid_(grid), table_(table), table_box_(table_box) {}

    // The grid inside the table's border and padding, from (x, y), with the given column
    // widths. Returns where its spacing (or, collapsed, its outer cells' borders) ends at the
    // right and at the bottom.
    std::pair<float, float> run(float x, float y, const std::vector<float>& widths) {
        const bool collapse = table_.border_collapse;
        const float sx = collapse ? 0 : table_.border_spacing_x;
        const float sy = collapse ? 0 : table_.border_spacing_y;
        const std::size_t rows = grid_.rows.size();
        const std::size_t cols = widths.size();
        // Has to come before the columns, which subtract the shared width at each line.
        if (collapse) find_shared_borders(cols, rows);

        // Columns: separated by the spacing, or, collapsed, overlapping by their shared
        // border, so each line is drawn once and the wider border wins.
        Tracks columns;
        columns.start.resize(cols);
        columns.end.resize(cols);
        float pen = x + sx;
        for (std::size_t c = 0; c < cols; ++c) {
            // Separated, widths 100 and 50 with spacing 2 from x = 0 give columns 2 to 102 and 104
            // to 154, and the pen ends at 156. Collapsed, with 1 shared at the line between them,
            // the second column starts 1 before the first one ends.
            if (collapse) pen -= shared_x_[c];
            columns.start[c] = pen;
            columns.end[c] = pen + widths[c];
            pen += widths[c] + sx;
        }
        // There is one more line than there are columns; the loop has handled all but the last.
        if (collapse && cols > 0) pen -= shared_x_[cols];

        // Cells, each laid out at the top for now: its content height decides its row's.
        struct PlacedCell {
            BoxId box;
            // One past the last box made for the cell. The cell and everything in it are
            // consecutive in the tree, so the pair is enough to move them together.
            BoxId end;
            float height;  // border box, from the content
        };
        // Runs parallel to grid_.cells: the groups cover the rows in order and the cells are
        // sorted by row, so index i means the same cell in both.
        std::vector<PlacedCell> placed;
        placed.reserve(grid_.cells.size());
        std::vector<BoxId> row_boxes(rows, kNoBox);
        // Height of each row, the largest of what its cells and its own px height ask for;
        // spanning cells may raise it later.
        std::vector<float> pitch(rows, 0.0f);
        std::size_t next_cell = 0;
        for (const TableGroupSlot& group : grid_.groups) {
            // A group or row without an element gets no box, and its contents hang on the next box
            // up. For a cell in an anonymous row outside any group, that is the table's own box.
            const BoxId group_box = group.node != kNoNode
                                        ? push_box(tree_, BoxKind::Block, group.node, table_box_)
                                        : table_box_;
            // Pushed for anonymous groups too, so that the list keeps the same indexes as
            // grid_.groups.
            group_boxes_.push_back(group_box);
            for (std::uint32_t r = group.first_row; r < group.end_row; ++r) {
                const NodeId row = grid_.rows[r];
                const BoxId parent =
                    row != kNoNode ? push_box(tree_, BoxKind::Block, row, group_box) : group_box;
                if (row != kNoNode) {
                    row_boxes[r] = parent;
                    const ComputedStyle& rs = ctx_.style(row);
                    if (rs.height.unit == LengthUnit::Px)
                        pitch[r] = larger(pitch[r], rs.height.value);
                }
                // The cursor carries on from row to row, so the cell list is walked once. A row
                // without cells leaves it where it is.
                for (; next_cell < grid_.cells.size() && grid_.cells[next_cell].row == r;
                     ++next_cell) {
                    const TableCellSlot& cell = grid_.cells[next_cell];
                    const float left = columns.start[cell.col];
                    const float right = columns.end[cell.col + cell.colspan - 1];
                    const BoxId box = push_box(tree_, BoxKind::Block, cell.node, parent);
                    const float h =
                        layout_reading_cell(ctx_, tree_, cell.node, box, left, right - left);
                    // The end is read after the cell's layout, when its content has been added to
                    // the tree.
                    placed.push_back({box, static_cast<BoxId>(tree_.boxes.size()), h});
                    // A cell over several rows is left out here: its height is not one row's to
                    // bear, and the later rows are not measured yet.
                    if (cell.rowspan == 1) pitch[r] = larger(pitch[r], h);
                }
            }
        }

        // Cells spanning rows share what their rows lack among them.
        for (std::size_t i = 0; i < grid_.cells.size(); ++i) {
            const TableCellSlot& cell = grid_.cells[i];
            if (cell.rowspan < 2) continue;
            // The spacing between the spanned rows belongs to the cell as well. With rows of 20
            // and 30 and spacing 2 it has 52; a cell 72 high lacks 20, so each row grows by 10.
            // Later cells count that growth.
            float have = sy * static_cast<float>(cell.rowspan - 1);
            for (std::uint32_t r = cell.row; r < cell.row + cell.rowspan; ++r) have += pitch[r];
            if (placed[i].height > have) {
                const float share = (placed[i].height - have) / static_cast<float>(cell.rowspan);
                for (std::uint32_t r = cell.row; r < cell.row + cell.rowspan; ++r)
                    pitch[r] += share;
            }
        }

        Tracks row_tracks;
        row_tracks.start.resize(rows);
        row_tracks.end.resize(rows);
        // Spacing above the first row is left out when there are no rows, so an empty grid adds no
        // height.
        float pen_y = y + (rows > 0 ? sy : 0);
        for (std::size_t r = 0; r < rows; ++r) {
            if (collapse) pen_y -= shared_y_[r];
            row_tracks.start[r] = pen_y;
            row_tracks.end[r] = pen_y + pitch[r];
            pen_y += pitch[r] + sy;
        }
        if (collapse && rows > 0) pen_y -= shared_y_[rows];

        // Cells at their rows, their content where vertical-align puts it.
        for (std::size_t i = 0; i < grid_.cells.size(); ++i) {
            const TableCellSlot& cell = grid_.cells[i];
            const PlacedCell& p = placed[i];
            const float top = row_tracks.start[cell.row];
            // Cannot run past the last row, as the grid cuts row spans at the end of their group.
            const float bottom = row_tracks.end[cell.row + cell.rowspan - 1];
            // Moves the cell with its content from the top, where it was laid out, to its row.
            shift_boxes(tree_, p.box, p.end, top);
            tree_.boxes[p.box].h = bottom - top;
            // Can be negative when collapsed rows overlap under a spanning cell; the offset is
            // then held at 0 and the content starts at the cell's top.
            const float room = bottom - top - p.height;
            float offset = 0;
            // In a row 60 high, content of 20 moves down 20 for Middle and 40 for Bottom. Baseline
            // is treated as Top.
            switch (ctx_.style(cell.node).vertical_align) {
                case VerticalAlign::Middle:
                    offset = room * 0.5f;
                    break;
                case VerticalAlign::Bottom:
                    offset = room;
                    break;
                case VerticalAlign::Top:
                case VerticalAlign::Baseline:
                    break;
            }
            // Starts after the cell's own box, which already fills the row; moving it again would
            // push it out of its track.
            shift_boxes(tree_, p.box + 1, p.end, larger(offset, 0.0f));
        }

        // Rows and groups span their cells' tracks.
        const float grid_left = cols > 0 ? columns.start.front() : x;
        const float grid_width = cols > 0 ? columns.end.back() - grid_left : 0;
        for (std::size_t r = 0; r < rows; ++r) {
            // Anonymous rows have no box to size.
            if (row_boxes[r] == kNoBox) continue;
            LayoutBox& b = tree_.boxes[row_boxes[r]];
            b.x = grid_left;
            b.y = row_tracks.start[r];
            b.w = grid_width;
            b.h = pitch[r];
        }
        for (std::size_t g = 0; g < grid_.groups.size(); ++g) {
            const TableGroupSlot& group = grid_.groups[g];
            if (group.node == kNoNode) continue;
            LayoutBox& b = tree_.boxes[group_boxes_[g]];
            b.x = grid_left;
            b.y = row_tracks.start[group.first_row];
            b.w = grid_width;
            // From the first row's top to the last row's bottom, spacing between them included.
            // Reading end_row - 1 relies on the grid holding no empty groups.
            b.h = row_tracks.end[group.end_row - 1] - b.y;
        }
        // The pens stand past the closing spacing, so the caller adds just the table's own border
        // and padding.
        return {pen, pen_y};
    }

  private:
    // The last argument picks the axis: false for the lines between columns, true for those
    // between rows.
    void find_shared_borders(std::size_t, std::size_t) {
        shared_x_ = shared_border_lines(ctx_, grid_, table_, false);
        shared_y_ = shared_border_lines(ctx_, grid_, table_, true);
    }

    // Overlap at each grid line, one entry more than there are tracks. Filled and read only when
    // borders collapse.
    std::vector<float> shared_x_;
    std::vector<float> shared_y_;
    LayoutContext& ctx_;
    LayoutTree& tree_;
    const TableGrid& grid_;
    const ComputedStyle& table_;
    BoxId table_box_;
    std::vector<BoxId> group_boxes_;
};

// The width of the table's columns and their spacing with its own borders and padding.
float table_edges(const ComputedStyle& s) {
    return s.border_width[kLeft] + s.border_width[kRight] +
           (s.border_collapse ? 0 : s.padding[kLeft] + s.padding[kRight]);
}

// Spacing goes on both outer sides as well as between columns: three columns at 2 take 4 × 2 = 8.
// Without columns there is none.
float spacing_total(const TableColumns& columns) {
    const std::size_t n = columns.least.size();
    return n > 0 ? columns.spacing * static_cast<float>(n + 1) : 0;
}

}  // namespace

// Fills in `box` and returns the height used from `y`, captions included. The table's top and
// bottom margins are not in it.
float layout_reading_table(LayoutContext& ctx, LayoutTree& tree, NodeId node, BoxId box, float x,
                           float y, float available) {
    const ComputedStyle& s = ctx.style(node);
    const TableGrid grid = build_table_grid(ctx, ctx.doc.nodes.children(node));
    const TableColumns columns = measure_table_columns(ctx, grid, s);
    const ContentWidths widths = table_content_widths(ctx, grid, s, columns);

    // The border box's width: as given (at least what the columns need), else as much as
    // the content asks for within the room, never below what it needs.
    const float margins = (s.margin_auto[kLeft] ? 0 : s.margin[kLeft]) +
                          (s.margin_auto[kRight] ? 0 : s.margin[kRight]);
    float width = 0;
    bool percent_columns = false;
    // A negative entry stands for a column without a percentage, so 0% counts as one.
    for (float p : columns.percent) percent_columns = percent_columns || p >= 0;
    if (s.width.unit == LengthUnit::Percent) {
        const float given = s.width.value * available / 100.0f;
        // Without border-box sizing the edges go on top: 50% of 400 with edges of 10 gives 210.
        // What the columns need still wins if it is larger.
        width = larger(s.border_box ? given : given + table_edges(s), widths.least);
    } else if (s.width.unit == LengthUnit::Px || s.width.unit == LengthUnit::Em) {
        width = widths.least;  // the given width is in it already
    } else if (percent_columns) {
        // A percentage column makes the table take all the room between its margins, even if its
        // content asks for less.
        width = larger(available - margins, widths.least);
    } else {
        // Shrinks to fit: with 300 asked for, 200 of room and 120 needed, the width is 200. With
        // 100 of room it stays at 120 and overflows.
        width = larger(smaller(widths.most, available - margins), widths.least);
    }
    // The largest float means no maximum. A maximum below what the columns need gives way to that
    // need.
    if (s.max_width < std::numeric_limits<float>::max())
        width = larger(smaller(width, s.max_width), widths.least);

    float left = s.margin[kLeft];
    // With 500 available and a width of 300, two auto margins start the table at 100; a left one
    // alone, with a right margin of 20, starts it at 180. A table too wide for its room starts at
    // 0.
    if (s.margin_auto[kLeft] && s.margin_auto[kRight]) {
        left = larger(available - width, 0.0f) * 0.5f;
    } else if (s.margin_auto[kLeft]) {
        left = larger(available - width - s.margin[kRight], 0.0f);
    }
    const float box_x = x + left;

    // Captions above the grid, as wide as the table.
    float pen = y;
    // Captions are children of the table's box in the tree, yet lie above its rectangle, which
    // starts where the pen ends up.
    for (NodeId caption : grid.captions) {
        const BoxId caption_box = push_box(tree, BoxKind::Block, caption, box);
        pen += layout_block(ctx, tree, caption, caption_box, box_x, pen, width);
    }

    // Collapsed borders give back to the columns what their overlaps take.
    const float room =
        width - table_edges(s) - spacing_total(columns) + collapsed_overlap(ctx, grid, s);
    // Of a width of 300 with edges of 2 and spacing of 8, the columns share 290.
    const std::vector<float> column_widths = distribute_table_columns(columns, room);
    const float inner_x =
        box_x + s.border_width[kLeft] + (s.border_collapse ? 0 : s.padding[kLeft]);
    const float inner_y = pen + s.border_width[kTop] + (s.border_collapse ? 0 : s.padding[kTop]);
    const float grid_bottom =
        GridLayout(ctx, tree, grid, s, box).run(inner_x, inner_y, column_widths).second;
    const float after_y = s.border_width[kBottom] + (s.border_collapse ? 0 : s.padding[kBottom]);
    float height = grid_bottom + after_y - pen;
    // A given height acts as a minimum: 50 leaves a table of 80 as it is.
    if (s.height.unit == LengthUnit::Px) height = larger(height, s.height.value);
    // Looked up after the last box is made, since adding boxes may move those already in the tree
    // and leave an earlier reference dangling.
    LayoutBox& b = tree.boxes[box];
    b.x = box_x;
    b.y = pen;
    b.w = width;
    b.h = height;
    return pen + height - y;
}

// Makes no box for the table itself: captions, groups, rows and cells go straight under `parent`.
// The caller gets the height used and has to size `parent` itself.
float layout_anonymous_table(LayoutContext& ctx, LayoutTree& tree, BoxId parent,
                             std::span<const NodeId> parts, float x, float y, float available,
                             const ComputedStyle& parent_style) {
    // What an anonymous table inherits; nothing else of the parent's applies to it.
    ComputedStyle s;
    s.border_collapse = parent_style.border_collapse;
    s.border_spacing_x = parent_style.border_spacing_x;
    s.border_spacing_y = parent_style.border_spacing_y;
    const TableGrid grid = build_table_grid(ctx, parts);
    const TableColumns columns = measure_table_columns(ctx, grid, s);
    const ContentWidths widths = table_content_widths(ctx, grid, s, columns);
    // Shrinks to fit as a table of auto width does, with no margins to take off.
    const float width = larger(smaller(widths.most, available), widths.least);
    float pen = y;
    for (NodeId caption : grid.captions) {
        const BoxId caption_box = push_box(tree, BoxKind::Block, caption, parent);
        pen += layout_block(ctx, tree, caption, caption_box, x, pen, width);
    }
    // Nothing is taken off for borders or padding, as none are set on `s`.
    const std::vector<float> column_widths = distribute_table_columns(
        columns, width - spacing_total(columns) + collapsed_overlap(ctx, grid, s));
    return GridLayout(ctx, tree, grid, s, parent).run(x, pen, column_widths).second - y;
}

}  // namespace ovix
