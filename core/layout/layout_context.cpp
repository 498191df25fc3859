#include "layout/layout_context.h"

namespace ovix {

LayoutContext make_layout_context(const Document& doc, const StyleTable& styles,
                                  const std::vector<bool>& hidden) {
    const std::size_t n = doc.nodes.size();
    return LayoutContext{
        doc, styles, hidden, std::vector<float>(n, 0.0f), std::vector<bool>(n, false), {}, {}};
}

}  // namespace ovix
