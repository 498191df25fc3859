#include "render_page.h"

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "layout/layout.h"
#include "render/paint.h"
#include "render/paint_boxes.h"
#include "result_writer.h"
#include "style/cascade.h"

namespace ovix {

std::string render_page(std::string_view html, float viewport_width) {
    const Document doc = parse_html_borrowed(html);
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    const std::vector<ComputedStyle> styles = compute_styles(doc, sheet);
    const std::vector<bool> hidden = compute_hidden(doc, styles);
    const PageLayout page = layout_page(doc, styles, hidden, viewport_width);
    return write_page(doc, styles, page);
}

void render_page_to(std::string_view html, float viewport_width,
                    const std::function<void(std::string_view)>& sink) {
    const Document doc = parse_html_borrowed(html);
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    const std::vector<ComputedStyle> styles = compute_styles(doc, sheet);
    const std::vector<bool> hidden = compute_hidden(doc, styles);
    const PageLayout page = layout_page(doc, styles, hidden, viewport_width);
    write_page_to(doc, styles, page, sink);
}

std::string write_page(const Document& doc, const std::vector<ComputedStyle>& styles,
                       const PageLayout& page) {
    const std::vector<LinkRegion> links = collect_link_regions(page.tree, doc, styles);
    // The commands stream straight into the document; no display list is kept.
    return write_document(
        doc.title, page.width, page.height,
        [&](auto& sink) { paint_boxes(page.tree, doc, styles, sink); }, links);
}

void write_page_to(const Document& doc, const std::vector<ComputedStyle>& styles,
                   const PageLayout& page, const std::function<void(std::string_view)>& sink) {
    const std::vector<LinkRegion> links = collect_link_regions(page.tree, doc, styles);
    stream_document(
        sink, doc.title, page.width, page.height,
        [&](auto& out) { paint_boxes(page.tree, doc, styles, out); }, links);
}

}  // namespace ovix
