/*
 * Works out how narrow and how wide content can be laid out, and turns a table's share of that
 * into column widths. WidthWalk measures a block by walking its flow and recursing into child
 * blocks; a nested table goes through reading_table_widths, which measures its cells with
 * WidthWalk again. The column measures then serve two ends: table_content_widths sums them for a
 * container that is itself being measured, and distribute_table_columns divides a known width by
 * them. Both expect measure_table_columns to have run first, as it leaves no column's most below
 * its least.
 */
#include "layout/table_widths.h"

#include <algorithm>

#include "layout/reading_atoms.h"
#include "layout/reading_flow_walk.h"
#include "layout/reading_used_box.h"

namespace ovix {

namespace {

// The horizontal margins, borders and padding of a block.
float horizontal_edges(const ComputedStyle& s) {
    // Auto margins count as nothing here, since they only take up room that is left over.
    const float margins = (s.margin_auto[kLeft] ? 0 : s.margin[kLeft]) +
                          (s.margin_auto[kRight] ? 0 : s.margin[kRight]);
    return margins + s.border_width[kLeft] + s.border_width[kRight] + s.padding[kLeft] +
           s.padding[kRight];
}

// A width given as a length (px, or em of the element's size); none for auto and percent.
std::optional<float> given_width(const ComputedStyle& s) {
    if (s.width.unit == LengthUnit::Px) return s.width.value;
    if (s.width.unit == LengthUnit::Em) return s.width.value * s.font_size;
    return std::nullopt;
}

// A given width as a border box.
float border_box_width(const ComputedStyle& s, float width) {
    const float edges =
        s.border_width[kLeft] + s.border_width[kRight] + s.padding[kLeft] + s.padding[kRight];
    // With edges of 20, a width of 100 stays 100 when it already includes them and becomes 120
    // when it doesn't. A border box can't be narrower than its own edges.
    return s.border_box ? larger(width, edges) : width + edges;
}

// Holds the state of one block's measurement: the inline leaves waiting to be measured and the
// widest results so far. A child block gets a walk of its own, so its leaves and widths don't mix
// with its parent's.
class WidthWalk {
  public:
    explicit WidthWalk(LayoutContext& ctx) : ctx_(ctx) {}

    ContentWidths run(NodeId node) {
        walk_reading_flow(
            ctx_, node, [&](NodeId leaf) { leaves_.push_back(leaf); },
            [&](NodeId child, Display) {
                // Text before a block child ends its line there, so it is measured before the
                // block and can't join up with the text that follows.
                flush();
                add_block(child);
            });
        // Leaves after the last block child are still waiting at this point.
        flush();
        return widths_;
    }

  private:
    void add_block(NodeId child) {
        const ComputedStyle& s = ctx_.style(child);
        ContentWidths w;
        if (s.table_role == TableRole::Table) {
            // These widths already include the table's own edges and margins, so the edges added
            // in the other branch would count twice here.
            w = reading_table_widths(ctx_, child);
        } else {
            // Bounded by the parser's depth cap.
            w = WidthWalk(ctx_).run(child);
            if (const auto given = given_width(s)) {
                // Brings the given width back to a content width, because the edges are added
                // below: 100 with edges of 20 gives 80 if the width includes them, else 100. It
                // replaces both measures, even where the content is wider.
                const float box = border_box_width(s, *given) - s.border_width[kLeft] -
                                  s.border_width[kRight] - s.padding[kLeft] - s.padding[kRight];
                w.least = w.most = box;
            }
            const float edges = horizontal_edges(s);
            w.least += edges;
            w.most += edges;
        }
        // Blocks stack vertically, so the widest one decides and nothing is summed.
        widths_.least = larger(widths_.least, w.least);
        widths_.most = larger(widths_.most, w.most);
    }

    // The pieces between break opportunities, and the lines between forced breaks, each
    // less the collapsible spaces that hang at its end.
    void flush() {
        if (leaves_.empty()) return;
        build_reading_atoms(ctx_, leaves_, atoms_);
        // The plain sums run on through trailing spaces, while the content sums stop at the last
        // atom that isn't a collapsible space. Atoms of 10, a space of 3 and 12, with a break
        // allowed before the last, give a most of 25 and a least of 12; another space at the end
        // changes neither.
        float line = 0, line_content = 0, piece = 0, piece_content = 0;
        for (const ReadingAtom& a : atoms_) {
            if (a.kind == ReadingAtomKind::Break) {
                widths_.most = larger(widths_.most, line_content);
                widths_.least = larger(widths_.least, piece_content);
                // A forced break ends the line and the piece together, and its own width isn't
                // counted.
                line = line_content = piece = piece_content = 0;
                continue;
            }
            if (a.break_before) {
                widths_.least = larger(widths_.least, piece_content);
                piece = piece_content = 0;
            }
            line += a.width;
            piece += a.width;
            if (!(a.kind == ReadingAtomKind::Space && a.collapsible)) {
                // Taking over the whole sum brings in the spaces passed since the last content, as
                // they now stand inside the line.
                line_content = line;
                piece_content = piece;
            }
        }
        widths_.most = larger(widths_.most, line_content);
        widths_.least = larger(widths_.least, piece_content);
        leaves_.clear();
    }

    LayoutContext& ctx_;
    LargeVector<NodeId> leaves_;
    LargeVector<ReadingAtom> atoms_;
    ContentWidths widths_;
};

// Spreads `need` over the columns [first, end) where they hold less together, in proportion
// to `weights` (equally where those add up to nothing).
void spread(std::vector<float>& widths, const std::vector<float>& weights, std::size_t first,
            std::size_t end, float need, float spacing) {
    // A span also covers the gaps between its columns, one fewer than the columns, so `end` must
    // lie beyond `first`. Columns of 30 and 50 with spacing 2 hold 82; a need of 102 leaves 20 to
    // share, and weights of 30 and 50 make them 37.5 and 62.5.
    float have = spacing * static_cast<float>(end - first - 1);
    float weight = 0;
    for (std::size_t c = first; c < end; ++c) {
        have += widths[c];
        weight += weights[c];
    }
    if (!(need > have)) return;
    const float extra = need - have;
    // `widths` and `weights` may be the same vector: the total was taken beforehand, and a
    // column's weight is read before that column changes.
    for (std::size_t c = first; c < end; ++c) {
        const float share =
            weight > 0 ? weights[c] / weight : 1.0f / static_cast<float>(end - first);
        widths[c] += extra * share;
    }
}

}  // namespace

ContentWidths reading_content_widths(LayoutContext& ctx, NodeId node) {
    return WidthWalk(ctx).run(node);
}

TableColumns measure_table_columns(LayoutContext& ctx, const TableGrid& grid,
                                   const ComputedStyle& table) {
    TableColumns cols;
    const std::size_t n = grid.columns;
    cols.least.assign(n, 0);
    cols.most.assign(n, 0);
    cols.percent.assign(n, -1);
    cols.fixed.assign(n, false);
    cols.spacing = table.border_collapse ? 0 : table.border_spacing_x;
    std::vector<float> fixed_most(n, 0);
    struct Spanning {
        std::size_t first, end;
        ContentWidths w;
    };
    std::vector<Spanning> spanning;
    for (const TableCellSlot& cell : grid.cells) {
        const ComputedStyle& s = ctx.style(cell.node);
        ContentWidths w = reading_content_widths(ctx, cell.node);
        const float edges =
            s.border_width[kLeft] + s.border_width[kRight] + s.padding[kLeft] + s.padding[kRight];
        w.least += edges;
        w.most += edges;
        const auto given = given_width(s);
        // A given width sets what the cell asks for but leaves its least alone: a least of 40 with
        // a given 30 asks for 40.
        if (given) w.most = larger(border_box_width(s, *given), w.least);
        // Spanning cells wait until the single-column cells have set their columns. Skipping the
        // rest also means that a width on a spanning cell marks no column as fixed or percentage.
        if (cell.colspan > 1) {
            spanning.push_back({cell.col, cell.col + cell.colspan, w});
            continue;
        }
        const std::size_t c = cell.col;
        cols.least[c] = larger(cols.least[c], w.least);
        cols.most[c] = larger(cols.most[c], w.most);
        if (given) {
            cols.fixed[c] = true;
            fixed_most[c] = larger(fixed_most[c], w.most);
        }
        // A percentage of zero leaves the column at -1, so it is treated as having none.
        if (s.width.unit == LengthUnit::Percent && s.width.value > 0)
            cols.percent[c] = larger(cols.percent[c], s.width.value);
    }
    for (std::size_t c = 0; c < n; ++c) {
        // The given length wins over wider content from other cells in the column: with a length
        // of 80, a least of 50 and another cell's most of 200, the column asks for 80.
        if (cols.fixed[c]) cols.most[c] = larger(fixed_most[c], cols.least[c]);
        cols.most[c] = larger(cols.most[c], cols.least[c]);
    }
    // Narrow spans first, so a wide one sees the columns the narrow ones widened.
    std::stable_sort(spanning.begin(), spanning.end(), [](const Spanning& a, const Spanning& b) {
        // Spans of equal width keep their grid order, as the sort is stable, so the result doesn't
        // depend on how the sort breaks ties.
        return a.end - a.first < b.end - b.first;
    });
    for (const Spanning& sp : spanning) {
        // The least widths are spread by the most widths as they stand before this span widens
        // them. Raising a least can carry it past its most, so the loop after both calls restores
        // the order that distribute_table_columns relies on.
        spread(cols.least, cols.most, sp.first, sp.end, sp.w.least, cols.spacing);
        spread(cols.most, cols.most, sp.first, sp.end, sp.w.most, cols.spacing);
        for (std::size_t c = sp.first; c < sp.end; ++c)
            cols.most[c] = larger(cols.most[c], cols.least[c]);
    }
    return cols;
}

ContentWidths table_content_widths(LayoutContext& ctx, const TableGrid& grid,
                                   const ComputedStyle& table, const TableColumns& columns) {
    const std::size_t n = columns.least.size();
    // Spacing also lies outside the first and last columns: three columns have four gaps. A table
    // without columns has none.
    float least = n > 0 ? columns.spacing * static_cast<float>(n + 1) : 0;
    float most = least;
    for (std::size_t c = 0; c < n; ++c) {
        least += columns.least[c];
        most += columns.most[c];
    }
    const float edges = table.border_width[kLeft] + table.border_width[kRight] +
                        (table.border_collapse ? 0 : table.padding[kLeft] + table.padding[kRight]);
    const float overlap = collapsed_overlap(ctx, grid, table);
    ContentWidths w{least + edges - overlap, most + edges - overlap};
    for (NodeId caption : grid.captions) {
        const ContentWidths c = reading_content_widths(ctx, caption);
        const float caption_edges = horizontal_edges(ctx.style(caption));
        // A caption can push the table out to its widest unbreakable piece, but its unwrapped
        // length doesn't count, since it can wrap to the table's width.
        w.least = larger(w.least, c.least + caption_edges);
    }
    if (const auto given = given_width(table)) {
        const float box = border_box_width(table, *given);
        w.least = larger(w.least, box);
        // A given width fixes both measures, but not below what the content needs: 300 against a
        // least of 350 gives 350 for both.
        w.most = w.least;
    }
    w.most = larger(w.most, w.least);
    return w;
}

ContentWidths reading_table_widths(LayoutContext& ctx, NodeId node) {
    const ComputedStyle& s = ctx.style(node);
    const std::span<const NodeId> parts = ctx.doc.nodes.children(node);
    const TableGrid grid = build_table_grid(ctx, parts);
    const TableColumns columns = measure_table_columns(ctx, grid, s);
    ContentWidths w = table_content_widths(ctx, grid, s, columns);
    const float margins = (s.margin_auto[kLeft] ? 0 : s.margin[kLeft]) +
                          (s.margin_auto[kRight] ? 0 : s.margin[kRight]);
    w.least += margins;
    w.most += margins;
    return w;
}

std::vector<float> shared_border_lines(const LayoutContext& ctx, const TableGrid& grid,
                                       const ComputedStyle& table, bool across) {
    const std::size_t tracks = across ? grid.rows.size() : grid.columns;
    // For each grid line, `ends` holds the widest border of the cells that end there and `starts`
    // that of the cells that begin there. A spanning cell adds nothing to the lines it crosses,
    // and its far line must lie within the grid.
    std::vector<float> ends(tracks + 1, 0), starts(tracks + 1, 0);
    for (const TableCellSlot& cell : grid.cells) {
        const Sides& b = ctx.style(cell.node).border_width;
        const std::size_t first = across ? cell.row : cell.col;
        const std::size_t end = first + (across ? cell.rowspan : cell.colspan);
        starts[first] = larger(starts[first], b[across ? kTop : kLeft]);
        ends[end] = larger(ends[end], b[across ? kBottom : kRight]);
    }
    const Sides& t = table.border_width;
    // No cell ends at the first line or begins at the last, so those slots take the table's own
    // borders.
    ends[0] = t[across ? kTop : kLeft];
    starts[tracks] = t[across ? kBottom : kRight];
    // Inside, the wider border takes the line; at the edges, a cell's border lies on the
    // table's only as far as both reach.
    std::vector<float> shared(tracks + 1);
    // Borders of 1 and 3 meeting inside share 3; a table border of 4 against a cell border of 1 at
    // the edge shares 1.
    for (std::size_t i = 0; i <= tracks; ++i)
        shared[i] =
            i == 0 || i == tracks ? smaller(ends[i], starts[i]) : larger(ends[i], starts[i]);
    return shared;
}

float collapsed_overlap(const LayoutContext& ctx, const TableGrid& grid,
                        const ComputedStyle& table) {
    // Without columns there would still be one line, made of the table's own borders, so that case
    // has to return early.
    if (!table.border_collapse || grid.columns == 0) return 0;
    float overlap = 0;
    for (float line : shared_border_lines(ctx, grid, table, false)) overlap += line;
    return overlap;
}

std::vector<float> distribute_table_columns(const TableColumns& cols, float room) {
    const std::size_t n = cols.least.size();
    // The guesses of CSS tables: every column at its least; percentage columns at their
    // share; columns with a given width at it too; everything at its most.
    std::vector<float> guesses[4];
    for (auto& g : guesses) g.resize(n);
    float sums[4] = {0, 0, 0, 0};
    for (std::size_t c = 0; c < n; ++c) {
        const bool percent = cols.percent[c] >= 0;
        // A percentage is taken of `room` and held up to the column's least: 25 percent of 400 is
        // 100, or 120 if the least is 120.
        const float share = percent ? larger(cols.least[c], cols.percent[c] * room / 100.0f) : 0;
        guesses[0][c] = cols.least[c];
        guesses[1][c] = percent ? share : cols.least[c];
        guesses[2][c] = percent ? share : cols.fixed[c] ? cols.most[c] : cols.least[c];
        guesses[3][c] = percent ? share : cols.most[c];
        for (int g = 0; g < 4; ++g) sums[g] += guesses[g][c];
    }
    if (!(room > sums[0])) return guesses[0];
    for (int g = 1; g < 4; ++g) {
        // The guesses don't shrink from one to the next, so the first sum that reaches `room`
        // closes the interval it lies in.
        if (room > sums[g]) continue;
        // Between two guesses, each column moves the same share of its way.
        const float t = sums[g] > sums[g - 1] ? (room - sums[g - 1]) / (sums[g] - sums[g - 1]) : 1;
        std::vector<float> widths(n);
        for (std::size_t c = 0; c < n; ++c)
            widths[c] = guesses[g - 1][c] + t * (guesses[g][c] - guesses[g - 1][c]);
        return widths;
    }
    // Room beyond every column's most: to the auto columns by their most, else to the
    // columns with a given width, else to the percentage ones, else to all alike.
    std::vector<float> widths = guesses[3];
    const float extra = room - sums[3];
    // The first pass that finds a column hands out all the extra and ends the loop. Auto columns
    // of 50 and 150 with 40 to spare get 10 and 30, while fixed and percentage columns keep their
    // widths.
    for (int pass = 0; pass < 4; ++pass) {
        float weight = 0;
        std::size_t count = 0;
        const auto takes = [&](std::size_t c) {
            const bool percent = cols.percent[c] >= 0;
            switch (pass) {
                case 0:
                    return !percent && !cols.fixed[c];
                case 1:
                    return !percent && cols.fixed[c];
                case 2:
                    return percent;
                default:
                    return true;
            }
        };
        for (std::size_t c = 0; c < n; ++c) {
            if (!takes(c)) continue;
            weight += widths[c];
            ++count;
        }
        if (count == 0) continue;
        for (std::size_t c = 0; c < n; ++c) {
            if (!takes(c)) continue;
            widths[c] +=
                weight > 0 ? extra * widths[c] / weight : extra / static_cast<float>(count);
        }
        break;
    }
    return widths;
}

}  // namespace ovix
