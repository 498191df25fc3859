// Computed styles and hidden flags for every node of a document.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "css/stylesheet.h"
#include "html/document.h"
#include "render_mode.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// What the cascade did, for tests that check how its work grows.
struct CascadeCounts {
    std::uint64_t compound_tests = 0;        // rightmost compounds tested against an element
    std::uint64_t declarations_applied = 0;  // style sheet declarations applied
};

// One style per node, indexed by node id. Once `cancel` is set (see render_cancel.h) the
// walk stops within a thousand nodes and the nodes not reached keep the default style.
// Reading mode inherits font sizes and white space, computes line-height as CSS does,
// carries underlines down and names the shell's faces.
StyleTable compute_styles(const Document& doc, const Stylesheet& sheet, RenderMode mode,
                          const std::atomic<bool>* cancel = nullptr,
                          CascadeCounts* counts = nullptr);
// The same in exact mode.
inline StyleTable compute_styles(const Document& doc, const Stylesheet& sheet,
                                 const std::atomic<bool>* cancel = nullptr,
                                 CascadeCounts* counts = nullptr) {
    return compute_styles(doc, sheet, RenderMode::Exact, cancel, counts);
}

// One flag per node: the node or an ancestor has display none; in reading mode also an element
// with the `hidden` attribute and what a closed `details` holds besides its first summary.
std::vector<bool> compute_hidden(const Document& doc, const StyleTable& styles,
                                 RenderMode mode = RenderMode::Exact);

}  // namespace ovix
