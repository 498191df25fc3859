// The exact wire form of the result document and its writing rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "render/link_region.h"
#include "render/paint_boxes.h"
#include "render_page.h"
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
        float size = 0;
        Color color;
        std::uint16_t weight = 0;
        std::string family;
        bool underline = false;
        std::uint8_t align = 0;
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

// An upper bound of the length of a result document, fed the same calls as
// ResultWriter, so that the writer's buffer is allocated once.
class ResultSizeBound {
  public:
    void begin(std::string_view title, float width, float height);
    void bg(float x, float y, float w, float h, Color color, float radius);
    void border(float x, float y, float w, float h, Color color, const Sides& widths);
    void text(const TextPaint& t);
    void img(float x, float y, float w, float h, std::string_view src);
    void begin_links();
    void link(const LinkRegion& link);
    std::size_t bytes() const { return bytes_; }

  private:
    std::size_t bytes_ = 0;
    TextStyleParts parts_;
    RepeatedNumber last_y_;
};

// Parts of ResultSizeBound's count, for adding up the same bound without painting: the
// length it counts for a number and for a string's escaped characters (quotes excluded),
// and what it counts for a text command beyond its two numbers, its style parts and its
// text.
std::size_t number_bound(float value);
std::size_t json_body_length(std::string_view text);
std::size_t text_command_frame();

// Receives a result document in blocks, front to back.
using DocumentBlockSink = std::function<void(std::string_view block)>;

// Writes a result document front to back: begin, the commands, begin_links,
// the link regions, finish. Small pieces gather in a staging block that is
// appended to the output as a whole, or handed to a sink.
class ResultWriter {
  public:
    // The document gathers in one string of `reserve_bytes`, which finish() returns.
    explicit ResultWriter(std::size_t reserve_bytes);
    // The document goes to `sink` block by block; finish() returns an empty string.
    explicit ResultWriter(const DocumentBlockSink& sink);
    void begin(std::string_view title, float width, float height);
    void bg(float x, float y, float w, float h, Color color, float radius);
    void border(float x, float y, float w, float h, Color color, const Sides& widths);
    void text(const TextPaint& t);
    void img(float x, float y, float w, float h, std::string_view src);
    void begin_links();
    void link(const LinkRegion& link);
    std::string finish();

  private:
    static constexpr std::size_t kStagingBytes = 256 * 1024;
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
    std::unique_ptr<char[]> staging_;
    char* pos_;
    char* end_;
    bool first_item_ = true;
    TextStyleParts parts_;
    RepeatedNumber last_y_;
};

// The bound of the document that write_document writes.
template <class EmitCommands>
std::size_t bound_document(std::string_view title, float width, float height,
                           EmitCommands&& emit_commands, std::span<const LinkRegion> links) {
    ResultSizeBound bound;
    bound.begin(title, width, height);
    emit_commands(bound);
    bound.begin_links();
    for (const LinkRegion& l : links) bound.link(l);
    return bound.bytes();
}

template <class EmitCommands>
void write_items(ResultWriter& out, std::string_view title, float width, float height,
                 EmitCommands&& emit_commands, std::span<const LinkRegion> links) {
    out.begin(title, width, height);
    emit_commands(out);
    out.begin_links();
    for (const LinkRegion& l : links) out.link(l);
}

// Writes the document with `emit_commands(sink)` feeding the commands to a sink
// with ResultWriter's command calls; it is called twice, first to bound the size.
// A document whose bound passes `byte_limit` is not written: the error document
// with kPageTooLargeMessage stands for it. When `most_room`, a number not below the
// bound, is within the limit, it sizes the document instead and the bound is not
// worked out.
template <class EmitCommands>
std::string write_document(std::string_view title, float width, float height,
                           EmitCommands&& emit_commands, std::span<const LinkRegion> links,
                           std::size_t byte_limit = kResultByteLimit,
                           std::uint64_t most_room = UINT64_MAX) {
    const std::size_t bound = most_room <= byte_limit
                                  ? static_cast<std::size_t>(most_room)
                                  : bound_document(title, width, height, emit_commands, links);
    if (bound > byte_limit) return error_document(kPageTooLargeMessage);
    ResultWriter out(bound);
    write_items(out, title, width, height, emit_commands, links);
    return out.finish();
}

// write_document with the document handed to `sink` in blocks instead of returned. When
// `most_room`, a number not below the document's bound, is within the limit, the bound
// is not worked out.
template <class EmitCommands>
void stream_document(const DocumentBlockSink& sink, std::string_view title, float width,
                     float height, EmitCommands&& emit_commands, std::span<const LinkRegion> links,
                     std::size_t byte_limit = kResultByteLimit,
                     std::uint64_t most_room = UINT64_MAX) {
    if (most_room > byte_limit &&
        bound_document(title, width, height, emit_commands, links) > byte_limit) {
        sink(error_document(kPageTooLargeMessage));
        return;
    }
    ResultWriter out(sink);
    write_items(out, title, width, height, emit_commands, links);
    out.finish();
}

}  // namespace ovix
