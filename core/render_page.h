// The engine's single entry: HTML text and a viewport width in, result document out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/layout.h"
#include "render/display_list.h"
#include "style/computed_style.h"

namespace ovix {

struct RenderResult {
    std::string title;
    float width = 0;
    float height = 0;
    std::vector<DisplayCommand> cmds;
    std::vector<LinkRegion> links;
};

// Always returns a document whose "ok" member is true. `html` must be valid UTF-8.
std::string render_page(std::string_view html, float viewport_width);

// The last stages of render_page: paints a laid-out page and writes its result
// document, with the title of `doc`.
std::string write_page(const Document& doc, const std::vector<ComputedStyle>& styles,
                       const PageLayout& page);

}  // namespace ovix
