#include "render_page.h"

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "layout/layout.h"
#include "layout/reading_measure.h"
#include "render/link_regions.h"
#include "render/paint_boxes.h"
#include "result_writer.h"
#include "style/cascade.h"

namespace ovix {

LaidOutPage lay_out_page(std::string_view html, float viewport_width, RenderMode mode) {
    LaidOutPage out{parse_html_borrowed(html, mode), {}, {}};
    const Stylesheet sheet = parse_stylesheet(collect_style_text(out.doc));
    out.styles = compute_styles(out.doc, sheet, mode);
    const std::vector<bool> hidden = compute_hidden(out.doc, out.styles);
    out.page = layout_page(out.doc, out.styles, hidden, viewport_width, mode);
    if (mode == RenderMode::Reading) out.styles.rename_families(reading_font_family);
    return out;
}

std::string render_page(std::string_view html, float viewport_width, std::size_t byte_limit) {
    return render_page(html, viewport_width, RenderMode::Exact, byte_limit);
}

std::string render_page(std::string_view html, float viewport_width, RenderMode mode,
                        std::size_t byte_limit) {
    const LaidOutPage p = lay_out_page(html, viewport_width, mode);
    return write_page(p.doc, p.styles, p.page, byte_limit);
}

void render_page_to(std::string_view html, float viewport_width,
                    const std::function<void(std::string_view)>& sink, std::size_t byte_limit) {
    render_page_to(html, viewport_width, RenderMode::Exact, sink, byte_limit);
}

void render_page_to(std::string_view html, float viewport_width, RenderMode mode,
                    const std::function<void(std::string_view)>& sink, std::size_t byte_limit) {
    const LaidOutPage p = lay_out_page(html, viewport_width, mode);
    write_page_to(p.doc, p.styles, p.page, sink, byte_limit);
}

std::string write_page(const Document& doc, const StyleTable& styles, const PageLayout& page,
                       std::size_t byte_limit) {
    const LinkRegions links = collect_link_regions(page.tree, doc, styles);
    // The commands stream straight into the document; no display list is kept.
    return write_document(
        doc.title, page.width, page.height,
        [&](auto& sink) { paint_boxes(page.tree, doc, styles, sink); }, links, byte_limit,
        document_room(doc, styles, page, links));
}

void write_page_to(const Document& doc, const StyleTable& styles, const PageLayout& page,
                   const std::function<void(std::string_view)>& sink, std::size_t byte_limit) {
    const LinkRegions links = collect_link_regions(page.tree, doc, styles);
    stream_document(
        sink, doc.title, page.width, page.height,
        [&](auto& out) { paint_boxes(page.tree, doc, styles, out); }, links, byte_limit,
        document_room(doc, styles, page, links));
}

}  // namespace ovix
