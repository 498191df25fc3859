// The engine's single entry: HTML text and a viewport width in, result document out.
#pragma once

#include <functional>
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

// The document render_page returns, handed to `sink` in blocks as it is written
// instead of gathered into one string (for writing it straight to a file or pipe).
void render_page_to(std::string_view html, float viewport_width,
                    const std::function<void(std::string_view block)>& sink);

// The last stages of render_page: paints a laid-out page and writes its result
// document, with the title of `doc`.
std::string write_page(const Document& doc, const std::vector<ComputedStyle>& styles,
                       const PageLayout& page);
// write_page into `sink`, as render_page_to.
void write_page_to(const Document& doc, const std::vector<ComputedStyle>& styles,
                   const PageLayout& page, const std::function<void(std::string_view)>& sink);

}  // namespace ovix
