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

std::string format_number(float value);
std::string json_string(std::string_view text);
std::string format_color(Color color);

// Appending forms used by the writer's hot path.
void append_number(std::string& out, float value);
void append_json_string(std::string& out, std::string_view text);
void append_color(std::string& out, Color color);

// The style part of a text command, which consecutive runs of one style share:
// `head` runs from `,"s":` to the opening quote of the text, `tail` from the
// closing quote to the end of the command.
class TextStyleParts {
  public:
    // Brings the parts up to date for `t`; cheap when the style is unchanged.
    void update(const TextPaint& t) {
        if (!valid_ || t.style != style_ || t.style == kNoNode) refresh(t);
    }
    std::string_view head() const { return head_; }
    std::string_view tail() const { return tail_; }

  private:
    void refresh(const TextPaint& t);

    bool valid_ = false;
    NodeId style_ = kNoNode;
    float size_ = 0;
    Color color_;
    std::uint16_t weight_ = 0;
    std::string family_;
    bool underline_ = false;
    std::uint8_t align_ = 0;
    std::string head_;
    std::string tail_;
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
};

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
    static constexpr std::size_t kStagingBytes = 64 * 1024;
    char* room(std::size_t bytes);
    void deliver(std::string_view block);
    void put(std::string_view text);
    void put_json_body(std::string_view text);
    char* open_item(char* p, std::string_view first_key);
    void flush();

    std::string out_;
    const DocumentBlockSink* sink_ = nullptr;
    std::unique_ptr<char[]> staging_;
    char* pos_;
    char* end_;
    bool first_item_ = true;
    TextStyleParts parts_;
    // The last text command's y, written with its key.
    float last_y_ = 0;
    bool have_y_ = false;
    char y_text_[64];
    std::size_t y_length_ = 0;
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
// with kPageTooLargeMessage stands for it.
template <class EmitCommands>
std::string write_document(std::string_view title, float width, float height,
                           EmitCommands&& emit_commands, std::span<const LinkRegion> links,
                           std::size_t byte_limit = kResultByteLimit) {
    const std::size_t bound = bound_document(title, width, height, emit_commands, links);
    if (bound > byte_limit) return error_document(kPageTooLargeMessage);
    ResultWriter out(bound);
    write_items(out, title, width, height, emit_commands, links);
    return out.finish();
}

// write_document with the document handed to `sink` in blocks instead of returned.
template <class EmitCommands>
void stream_document(const DocumentBlockSink& sink, std::string_view title, float width,
                     float height, EmitCommands&& emit_commands, std::span<const LinkRegion> links,
                     std::size_t byte_limit = kResultByteLimit) {
    if (bound_document(title, width, height, emit_commands, links) > byte_limit) {
        sink(error_document(kPageTooLargeMessage));
        return;
    }
    ResultWriter out(sink);
    write_items(out, title, width, height, emit_commands, links);
    out.finish();
}

}  // namespace ovix
