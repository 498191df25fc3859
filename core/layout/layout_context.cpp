/*
 * Builds a context with empty caches and exact-mode defaults, its initialisers in the member order
 * of LayoutContext.
 */
#include "layout/layout_context.h"

namespace ovix {

LayoutContext make_layout_context(const Document& doc, const StyleTable& styles,
                                  const std::vector<bool>& hidden) {
    return LayoutContext{doc, styles, hidden, {}, {}, {}, false, AdvanceGrid::Fractional,
                         {},  {},     {}};
}

}  // namespace ovix
