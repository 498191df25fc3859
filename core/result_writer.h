// The exact wire form of the result document and its writing rules.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "render/form_records.h"
#include "render/link_region.h"
#include "render/page_outline.h"
#include "render/paint_boxes.h"
#include "style/computed_style.h"

namespace ovix {

std::string error_document(std::string_view message);

// A text as a JSON string, quotes included, by the string rule.
std::string json_string(std::string_view text);

// The style part of a text command, which consecutive runs of one style share:
// `head` runs from `,"s":` to the opening quote of the text, `tail` from the
// closing quote to the end of the command.
class TextStyleParts {
  public:
    // Brings the parts up to date for `t`; cheap when its style record is one of the
    // last few seen (runs of a paragraph alternate between a handful of styles).
    void update(const TextPaint& t) {
        if (t.style != kNoNode) {
            const std::size_t slot = t.style % kSlots;
            if (slots_[slot].valid && slots_[slot].style == t.style) {
                current_ = slot;
                return;
            }
        }
        refresh(t);
    }
    std::string_view head() const { return slots_[current_].head; }
    std::string_view tail() const { return slots_[current_].tail; }

  private:
    struct Parts {
        bool valid = false;
        std::uint32_t style = kNoNode;
        // The style fields of the last command written with these parts; its family views
        // nothing (the copy lives in `family`).
        TextPaint fields;
        std::string family;
        std::string head;
        std::string tail;
    };
    static constexpr std::size_t kSlots = 8;

    void refresh(const TextPaint& t);

    Parts slots_[kSlots];
    std::size_t current_ = 0;
};

// The last value of a number that often repeats from one command to the next (a line's
// baseline), with the length of its text or of its bound.
struct RepeatedNumber {
    bool have = false;
    float value = 0;
    std::uint8_t length = 0;
    char text[40];
};

// An upper bound of the length of the items fed to it, fed the same calls as ResultWriter:
// what document_room counts for everything but the text commands.
class ResultSizeBound {
  public:
    void begin(std::string_view title, float width, float height);
    void bg(float x, float y, float w, float h, Color color, float radius);
    void border(float x, float y, float w, float h, Color color, const Sides& widths);
    void text(const TextPaint& t);
    void img(float x, float y, float w, float h, std::string_view src);
    void begin_links();
    void link(const LinkRegion& link);
    // Reading mode: the forms and controls after the links.
    void forms(const FormRecords& records);
    // Reading mode: the outline and the page breaks, after the controls.
    void outline(const PageOutline& outline, const LayoutTree& tree, const Document& doc);
    std::size_t bytes() const { return bytes_; }

  private:
    std::size_t bytes_ = 0;
    TextStyleParts parts_;
    RepeatedNumber last_y_;
};

// Parts of ResultSizeBound's count, for adding up a text command's bound without painting
// it: the length it counts for a number and for a string's escaped characters (quotes
// excluded), and what it counts for a text command beyond its two numbers, its style parts
// and its text.
std::size_t number_bound(float value);
std::size_t json_body_length(std::string_view text);
std::size_t text_command_frame();

// Receives a result document in blocks, front to back.
using DocumentBlockSink = std::function<void(std::string_view block)>;

// Writes a result document front to back: begin, the commands, begin_links,
// the link regions, finish. Small pieces gather in a staging block that is
// appended to the output as a whole, or handed to a sink. Each time the staging block
// is handed on the writer reads `cancel`; once it is set, nothing more is written.
class ResultWriter {
  public:
    // The document gathers in one string of `reserve_bytes`, which finish() returns.
    explicit ResultWriter(std::size_t reserve_bytes, const std::atomic<bool>* cancel = nullptr);
    // The document goes to `sink` block by block; finish() returns an empty string.
    explicit ResultWriter(const DocumentBlockSink& sink, const std::atomic<bool>* cancel = nullptr);
    void begin(std::string_view title, float width, float height);
    void bg(float x, float y, float w, float h, Color color, float radius);
    void border(float x, float y, float w, float h, Color color, const Sides& widths);
    void text(const TextPaint& t);
    void img(float x, float y, float w, float h, std::string_view src);
    void begin_links();
    void link(const LinkRegion& link);
    // Reading mode: the forms and controls, after the links.
    void forms(const FormRecords& records);
    // Reading mode: the outline and the page breaks, after the controls.
    void outline(const PageOutline& outline, const LayoutTree& tree, const Document& doc);
    std::string finish();
    // Whether `cancel` was seen set: the document is then cut short.
    bool cancelled() const { return cancelled_; }

  private:
    static constexpr std::size_t kStagingBytes = 256 * 1024;
    static constexpr std::size_t kMinStagingBytes = 4096;
    struct PieceOut;
    // Writes one item: `put_item(out)` feeds its pieces to `out`.
    template <class Put>
    void write(Put&& put_item);
    void deliver(std::string_view block);
    void put(std::string_view text);
    void put_json_body(std::string_view text);
    void flush();

    std::string out_;
    const DocumentBlockSink* sink_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
    bool cancelled_ = false;
    std::size_t staging_bytes_ = kStagingBytes;
    std::unique_ptr<char[]> staging_;
    char* pos_;
    char* end_;
    bool first_item_ = true;
    TextStyleParts parts_;
    RepeatedNumber last_y_;
};

// Reading mode's outline with the boxes and document its entries index.
struct PageOutlineOf {
    const PageOutline& outline;
    const LayoutTree& tree;
    const Document& doc;
};

// Feeds the whole document to `out`: `emit_commands(out)` feeds the commands with
// ResultWriter's command calls. `forms` and `outline` (reading mode) follow the links.
template <class EmitCommands>
void write_items(ResultWriter& out, std::string_view title, float width, float height,
                 EmitCommands&& emit_commands, std::span<const LinkRegion> links,
                 const FormRecords* forms = nullptr, const PageOutlineOf* outline = nullptr) {
    out.begin(title, width, height);
    emit_commands(out);
    out.begin_links();
    for (const LinkRegion& l : links) out.link(l);
    if (forms != nullptr) out.forms(*forms);
    if (outline != nullptr) out.outline(outline->outline, outline->tree, outline->doc);
}

}  // namespace ovix
