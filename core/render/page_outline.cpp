/*
 * Walks a laid-out page's boxes once, in id order, to list the elements that carry a role and the
 * positions of forced page breaks. A per-box table hands the nearest entry down from parent to
 * child, which gives the nesting depth. Entries keep just a box id and that depth, so outline_item
 * needs the same tree and document to fill in the rest.
 */
#include "render/page_outline.h"

#include <algorithm>
#include <array>

namespace ovix {

bool has_outline_role(std::string_view tag) {
    static constexpr std::array<std::string_view, 19> kRoles = {
        "h1",  "h2",    "h3", "h4", "h5", "h6",      "ul",     "ol",         "li", "blockquote",
        "pre", "table", "tr", "td", "th", "caption", "figure", "figcaption", "img"};
    return std::find(kRoles.begin(), kRoles.end(), tag) != kRoles.end();
}

OutlineItem outline_item(const LayoutTree& tree, const Document& doc, const OutlineEntry& entry) {
    const LayoutBox& box = tree.boxes[entry.box];
    const std::string_view role = tag_name(doc, box.node);
    const std::string_view name = role == "img"
                                      ? get_attr(doc, box.node, "alt").value_or(std::string_view{})
                                      : std::string_view{};
    return {role, entry.depth, box.x, box.y, box.w, box.h, name};
}

PageOutline collect_page_outline(const LayoutTree& tree, const Document& doc,
                                 const StyleTable& styles) {
    PageOutline out;
    // The entry each box lies in (its own or its nearest holder's), to count the nesting.
    std::vector<std::uint32_t> holder(tree.boxes.size(), 0);  // 0: none, else entry index + 1
    for (BoxId id = 0; id < tree.boxes.size(); ++id) {
        const LayoutBox& box = tree.boxes[id];
        // A parent with a lower id has its holder settled already; any other parent value counts
        // as no holder and is not used as an index.
        const std::uint32_t above = box.parent < id ? holder[box.parent] : 0;
        holder[id] = above;
        if (box.kind != BoxKind::Block && box.kind != BoxKind::InlineBlock) continue;
        const NodeId node = box.node;
        const ComputedStyle& s = styles[node];
        // Breaks are taken before the role test, so a block without a role still adds its own.
        if (s.page_break_before) out.breaks.push_back(box.y);
        if (s.page_break_after) out.breaks.push_back(box.y + box.h);
        const std::string_view tag = tag_name(doc, node);
        if (!has_outline_role(tag)) continue;
        if (tag == "img") {
            const auto alt = get_attr(doc, node, "alt");
            if (!alt || alt->empty()) continue;
        }
        // A ul outside any entry gets 0, its li 1, and a ul in that li 2, even with a div between.
        const std::uint32_t depth = above == 0 ? 0 : out.entries[above - 1].depth + 1;
        out.entries.push_back({id, depth});
        holder[id] = static_cast<std::uint32_t>(out.entries.size());
    }
    std::sort(out.breaks.begin(), out.breaks.end());
    // unique drops only equal neighbours, so the sort has to come first.
    out.breaks.erase(std::unique(out.breaks.begin(), out.breaks.end()), out.breaks.end());
    // A break at the page's very top asks for nothing.
    while (!out.breaks.empty() && !(out.breaks.front() > 0)) out.breaks.erase(out.breaks.begin());
    return out;
}

}  // namespace ovix
