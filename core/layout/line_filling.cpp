#include <vector>

#include "layout/line_filling.h"
#include "layout/line_layout.h"

namespace ovix {

float layout_inline_run(LayoutContext& ctx, LayoutTree& tree, BoxId parent, float x, float y,
                        float available, std::span<const NodeId> run, TextAlign align) {
    LargeVector<InlineItem>& all = ctx.run_items;
    build_inline_items(ctx, run, all);
    if (!run.empty()) reserve_fragments(tree, all.size(), run.front());
    std::size_t first = 0;
    std::size_t last = all.size();
    // White space at either end of a run takes no room. Browsers keep a trailing space
    // before an inline that follows; the exact rule drops it (core/README.md, deliberate
    // differences).
    while (first < last && all[first].is_space) ++first;
    while (last > first && all[last - 1].is_space) --last;
    if (first == last) return 0;

    // A line is always a contiguous stretch of items: white space is dropped
    // only at the start of a line, before the stretch begins.
    const std::span<const InlineItem> items(all.data() + first, last - first);
    float pen_y = y;
    float total = 0;
    std::size_t line_begin = 0;
    std::size_t line_end = 0;  // empty line while line_begin == line_end
    float fill = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const InlineItem& item = items[i];
        if (fill + item.width > available && line_end > line_begin) {
            const float h = layout_line(ctx, tree, parent, x, pen_y, available,
                                        items.subspan(line_begin, line_end - line_begin), align);
            pen_y += h;
            total += h;
            fill = 0;
            line_begin = line_end = i;
        }
        if (item.is_space && line_end == line_begin) {
            line_begin = line_end = i + 1;
            continue;
        }
        line_end = i + 1;
        // White space counts double in the fill test only.
        fill += item.is_space ? item.width * 2.0f : item.width;
    }
    if (line_end > line_begin) {
        total += layout_line(ctx, tree, parent, x, pen_y, available,
                             items.subspan(line_begin, line_end - line_begin), align);
    }
    return total;
}

}  // namespace ovix
