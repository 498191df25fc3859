/*
 * Turns HTML text into the result document in two halves. lay_out_page parses, styles and lays out
 * the page; write_page and write_page_to then collect links, forms and outline, check the
 * document's size bound, and paint straight into a ResultWriter. The writer either gathers one
 * string or feeds a sink. The bound is checked before any command is written, so a page past a cap
 * yields only the failure form. The cancel flag is read between the early stages and again by the
 * writer as it flushes.
 */
#include "render_page.h"

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "layout/layout.h"
#include "layout/reading_measure.h"
#include "render/link_regions.h"
#include "render/paint_boxes.h"
#include "render_cancel.h"
#include "result_writer.h"
#include "style/cascade.h"

namespace ovix {

namespace {

WriteLimits limits_for(std::string_view html, const RenderControl& control) {
    return {control.byte_limit, relative_byte_limit(html.size()), control.cancel};
}

// Ok when the room is within both caps; otherwise `failure` gets the failure form saying
// which one it passes.
RenderStatus check_room(std::uint64_t room, const WriteLimits& limits, std::string& failure) {
    // The absolute cap is tested first, so a room past both caps is reported as too large rather
    // than out of proportion. A room exactly equal to a cap passes.
    if (room > limits.absolute) {
        failure = error_document(kPageTooLargeMessage);
        return RenderStatus::TooLarge;
    }
    if (room > limits.relative) {
        failure = error_document(kPageOutOfProportionMessage);
        return RenderStatus::TooLarge;
    }
    return RenderStatus::Ok;
}

// Reading mode's forms and controls; exact mode writes none.
FormRecords collect_forms(const PageLayout& page, const Document& doc) {
    return page.tree.reading ? collect_form_records(page.tree, doc) : FormRecords{};
}

// Reading mode's outline and page breaks; exact mode writes none.
PageOutline collect_outline(const PageLayout& page, const Document& doc, const StyleTable& styles) {
    return page.tree.reading ? collect_page_outline(page.tree, doc, styles) : PageOutline{};
}

RenderedPage cancelled_page() {
    return {RenderStatus::Cancelled, error_document(kRenderCancelledMessage)};
}

}  // namespace

// Saturates instead of wrapping: kMostInput is the largest input whose product and allowance still
// fit in size_t. A 1000-byte page gets 1000 * 64 + 1048576 = 1112576 bytes, and an empty one still
// gets the 1 MiB allowance. At SIZE_MAX only the absolute cap can decide.
std::size_t relative_byte_limit(std::size_t input_bytes) {
    constexpr std::size_t kMostInput = (SIZE_MAX - kResultByteAllowance) / kResultBytesPerInputByte;
    if (input_bytes > kMostInput) return SIZE_MAX;
    return input_bytes * kResultBytesPerInputByte + kResultByteAllowance;
}

LaidOutPage lay_out_page(std::string_view html, float viewport_width, RenderMode mode,
                         const std::atomic<bool>* cancel, const ImageSizes* images,
                         AdvanceGrid grid) {
    LaidOutPage out{parse_html_borrowed(html, mode), {}, {}};
    // The single = is an assignment: each call records the flag in out.cancelled and also returns
    // it, so every early return leaves the field true.
    const auto stop = [&] { return out.cancelled = cancel_requested(cancel); };
    if (stop()) return out;
    const Stylesheet sheet = parse_stylesheet(collect_style_text(out.doc));
    if (stop()) return out;
    out.styles = compute_styles(out.doc, sheet, mode, cancel);
    // compute_styles takes the flag too and may have stopped partway, so this check keeps
    // unfinished styles away from the stages below.
    if (stop()) return out;
    const std::vector<bool> hidden = compute_hidden(out.doc, out.styles, mode);
    if (stop()) return out;
    out.page = layout_page(out.doc, out.styles, hidden, viewport_width, mode, images, grid);
    if (stop()) return out;
    // Renaming waits until layout is done, so layout_page works with the names the cascade
    // produced and only the painting stages see the renamed ones.
    if (mode == RenderMode::Reading) out.styles.rename_families(reading_font_family);
    return out;
}

RenderedPage render_page(std::string_view html, float viewport_width,
                         const RenderControl& control) {
    const LaidOutPage p = lay_out_page(html, viewport_width, control.mode, control.cancel,
                                       control.images, control.grid);
    if (p.cancelled) return cancelled_page();
    return write_page(p.doc, p.styles, p.page, limits_for(html, control));
}

RenderStatus render_page_to(std::string_view html, float viewport_width,
                            const std::function<void(std::string_view)>& sink,
                            const RenderControl& control) {
    const LaidOutPage p = lay_out_page(html, viewport_width, control.mode, control.cancel,
                                       control.images, control.grid);
    if (p.cancelled) {
        // Nothing has been written yet, so the failure form is the only block the sink receives.
        sink(cancelled_page().document);
        return RenderStatus::Cancelled;
    }
    return write_page_to(p.doc, p.styles, p.page, sink, limits_for(html, control));
}

RenderedPage write_page(const Document& doc, const StyleTable& styles, const PageLayout& page,
                        const WriteLimits& limits) {
    const LinkRegions links = collect_link_regions(page.tree, doc, styles);
    const FormRecords forms = collect_forms(page, doc);
    // Exact mode passes null rather than its empty records, because ResultWriter::forms writes its
    // keys even for empty lists.
    const FormRecords* form_list = page.tree.reading ? &forms : nullptr;
    const PageOutline outline = collect_outline(page, doc, styles);
    const PageOutline* outline_of = page.tree.reading ? &outline : nullptr;
    const PageOutlineOf outline_view{outline, page.tree, doc};
    const std::uint64_t room = document_room(doc, styles, page, links, form_list, outline_of);
    RenderedPage out;
    out.status = check_room(room, limits, out.document);
    // Past this point room is at most limits.absolute, itself a size_t, so the cast below cannot
    // truncate it.
    if (out.status != RenderStatus::Ok) return out;
    // The commands stream straight into the document; no display list is kept.
    ResultWriter writer(static_cast<std::size_t>(room), limits.cancel);
    write_items(
        writer, doc.title, page.width, page.height,
        [&](auto& sink) { paint_boxes(page.tree, doc, styles, sink); }, links, form_list,
        outline_of ? &outline_view : nullptr);
    out.document = writer.finish();
    // Asked only after finish(), whose last flush reads the flag once more. A cancelled render
    // drops the partly gathered text along with `out` and returns the failure form instead.
    if (writer.cancelled()) return cancelled_page();
    return out;
}

RenderStatus write_page_to(const Document& doc, const StyleTable& styles, const PageLayout& page,
                           const std::function<void(std::string_view)>& sink,
                           const WriteLimits& limits) {
    const LinkRegions links = collect_link_regions(page.tree, doc, styles);
    const FormRecords forms = collect_forms(page, doc);
    const FormRecords* form_list = page.tree.reading ? &forms : nullptr;
    const PageOutline outline = collect_outline(page, doc, styles);
    const PageOutline* outline_of = page.tree.reading ? &outline : nullptr;
    const PageOutlineOf outline_view{outline, page.tree, doc};
    std::string failure;
    const RenderStatus status =
        check_room(document_room(doc, styles, page, links, form_list, outline_of), limits, failure);
    if (status != RenderStatus::Ok) {
        sink(failure);
        return status;
    }
    ResultWriter writer(sink, limits.cancel);
    write_items(
        writer, doc.title, page.width, page.height,
        [&](auto& out) { paint_boxes(page.tree, doc, styles, out); }, links, form_list,
        outline_of ? &outline_view : nullptr);
    writer.finish();
    // Blocks already delivered cannot be taken back, so a cancel during writing is told by the
    // status alone, with no failure form sent after them.
    return writer.cancelled() ? RenderStatus::Cancelled : RenderStatus::Ok;
}

}  // namespace ovix
