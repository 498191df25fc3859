#include "layout/layout_context.h"

#include "layout/intrinsic_width.h"

namespace ovix {

LayoutContext make_layout_context(const Document& doc, const std::vector<ComputedStyle>& styles,
                                  const std::vector<bool>& hidden) {
    return LayoutContext{doc, styles, hidden, compute_intrinsic_widths(doc, styles, hidden),
                         {},  {}};
}

}  // namespace ovix
