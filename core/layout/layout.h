// Layout entry: the styled document in, positioned boxes out.
#pragma once

#include <vector>

#include "html/document.h"
#include "layout/image_sizes.h"
#include "layout/layout_tree.h"
#include "render_mode.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

struct PageLayout {
    float width = 0;   // the clamped viewport width
    float height = 0;  // the body's margin-box height
    LayoutTree tree;
};

PageLayout layout_page(const Document& doc, const StyleTable& styles,
                       const std::vector<bool>& hidden, float viewport_width,
                       RenderMode mode = RenderMode::Exact, const ImageSizes* images = nullptr,
                       AdvanceGrid grid = AdvanceGrid::Fractional);

}  // namespace ovix
