// The size bound of a page's document, added up from the layout records without painting
// the text: the streamed and the string forms skip the bound's own painting pass where
// this is within the limit.
#include <cstdint>
#include <vector>

#include "render/paint_boxes.h"
#include "render_page.h"
#include "result_writer.h"

namespace ovix {

namespace {

// What the bound counts for the style parts of each style record's text commands,
// worked out on first use.
class StylePartLengths {
  public:
    explicit StylePartLengths(const StyleTable& styles)
        : styles_(styles), lengths_(styles.record_count(), kUnknown) {}

    std::size_t of(NodeId node) {
        const std::uint32_t style = styles_.style_id(node);
        std::uint32_t& length = lengths_[style];
        if (length == kUnknown) {
            TextPaint t;
            set_text_style(t, styles_[node], style);
            parts_.update(t);
            length = static_cast<std::uint32_t>(parts_.head().size() + parts_.tail().size());
        }
        return length;
    }

  private:
    static constexpr std::uint32_t kUnknown = UINT32_MAX;
    const StyleTable& styles_;
    std::vector<std::uint32_t> lengths_;
    TextStyleParts parts_;
};

// Whether a text node's text has a byte the writer escapes, looked at once per node:
// the runs of one that has none are as long as their bytes.
class EscapeFreeText {
  public:
    explicit EscapeFreeText(const Document& doc) : doc_(doc), state_(doc.nodes.size(), kUnknown) {}

    std::size_t length(const TextFragment& f) {
        const std::string_view text = fragment_source(doc_, f.node);
        std::uint8_t& state = state_[f.node];
        if (state == kUnknown) state = json_body_length(text) == text.size() ? kClean : kEscaped;
        return state == kClean ? f.length : json_body_length(text.substr(f.begin, f.length));
    }

  private:
    static constexpr std::uint8_t kUnknown = 0;
    static constexpr std::uint8_t kClean = 1;
    static constexpr std::uint8_t kEscaped = 2;
    const Document& doc_;
    std::vector<std::uint8_t> state_;
};

}  // namespace

std::uint64_t document_room(const Document& doc, const StyleTable& styles, const PageLayout& page,
                            std::span<const LinkRegion> links) {
    if (!page.tree.reading) return document_room(doc, styles, page, links, nullptr);
    const FormRecords forms = collect_form_records(page.tree, doc);
    const PageOutline outline = collect_page_outline(page.tree, doc, styles);
    return document_room(doc, styles, page, links, &forms, &outline);
}

std::uint64_t document_room(const Document& doc, const StyleTable& styles, const PageLayout& page,
                            std::span<const LinkRegion> links, const FormRecords* forms,
                            const PageOutline* outline) {
    // Everything but the text commands goes through the bound itself: those items are few.
    ResultSizeBound other;
    other.begin(doc.title, page.width, page.height);
    StylePartLengths part_lengths(styles);
    EscapeFreeText texts(doc);
    const std::uint64_t frame = text_command_frame();
    std::uint64_t text_bytes = 0;
    for (BoxId i = 0; i < page.tree.boxes.size(); ++i) {
        const LayoutBox& box = page.tree.boxes[i];
        switch (box.kind) {
            case BoxKind::Root:
                break;
            case BoxKind::Block:
                paint_block_box(page.tree, i, doc, styles, other);
                break;
            case BoxKind::Line: {
                const std::span<const TextFragment> fragments = page.tree.fragments_of(box);
                text_bytes += fragments.size() * (frame + number_bound(box.baseline));
                for (const TextFragment& f : fragments)
                    text_bytes += number_bound(f.x) + part_lengths.of(f.node) + texts.length(f);
                break;
            }
            case BoxKind::InlineBlock:
                paint_inline_block(box, page.tree, doc, styles, other);
                break;
            case BoxKind::Marker:
                paint_marker(box, styles, other);
                break;
            case BoxKind::InlinePart:
                paint_inline_part(box, styles, other);
                break;
        }
    }
    other.begin_links();
    for (const LinkRegion& l : links) other.link(l);
    if (forms != nullptr) other.forms(*forms);
    if (outline != nullptr) other.outline(*outline, page.tree, doc);
    return other.bytes() + text_bytes;
}

}  // namespace ovix
