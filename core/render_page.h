// The engine's single entry: HTML text and a viewport width in, result document out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/display_list.h"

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

}  // namespace ovix
