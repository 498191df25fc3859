#include "render_page.h"

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "layout/layout.h"
#include "render/paint.h"
#include "result_writer.h"
#include "style/cascade.h"

namespace ovix {

std::string render_page(std::string_view html, float viewport_width) {
    Document doc = parse_html(html);
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    const std::vector<ComputedStyle> styles = compute_styles(doc, sheet);
    const std::vector<bool> hidden = compute_hidden(doc, styles);
    PageLayout page = layout_page(doc, styles, hidden, viewport_width);

    RenderResult result;
    result.title = std::move(doc.title);
    result.width = page.width;
    result.height = page.height;
    result.links = collect_link_regions(page.tree, doc, styles);
    result.cmds = build_display_list(page.tree, doc, styles);
    return write_result(result);
}

}  // namespace ovix
