// Render results that the page fetches instead of receiving them through the command channel:
// a large document crosses the channel slowly and lands on the page's thread as one string,
// while a fetched one arrives as bytes wherever it is fetched (the shell's render worker). Each
// result (packed by the render, see packed_text.h) is kept under an unguessable name, handed out
// once, and only the newest few are kept.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ovix::host {

// The path under the program's origin that serves a kept result: this prefix and its name.
inline constexpr std::string_view kRenderResultPath = "/render-result/";

class RenderResults {
  public:
    explicit RenderResults(std::size_t capacity) : capacity_(capacity) {}

    // Keeps `document` and returns its name (32 hexadecimal digits); the oldest kept result
    // goes when more than the capacity are kept.
    std::string keep(std::string document);
    // The document named `name`, once; nothing for a name taken, pushed out or never given.
    std::optional<std::string> take(std::string_view name);

  private:
    std::mutex mutex_;
    std::deque<std::pair<std::string, std::string>> kept_;  // name, document; oldest first
    std::size_t capacity_;
};

// The one store of the program, shared by the render lane and the URI scheme.
RenderResults& program_render_results();

// The address the page fetches a kept result from.
std::string render_result_address(std::string_view name);

}  // namespace ovix::host
