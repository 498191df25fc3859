// Placeholder until block layout lands: the page is the clamped width and empty.
#include <cmath>

#include "layout/layout.h"

namespace ovix {

PageLayout layout_page(const Document&, const std::vector<ComputedStyle>&,
                       const std::vector<bool>&, float viewport_width) {
    PageLayout page;
    page.width = std::isnan(viewport_width) ? 50.0f : std::max(viewport_width, 50.0f);
    return page;
}

}  // namespace ovix
