// The engine's single entry: HTML text and a viewport width in, result document out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/layout.h"
#include "render/link_region.h"
#include "render_mode.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// The largest result document the engine writes. The wire form repeats a text run's
// family in every text command, so a short page can ask for gigabytes; 256 MiB holds the
// document of an 8 MB text-heavy article (about 243 MiB) while staying well inside what
// the desktop channel, the shell's JSON parse and the WebAssembly module's memory take.
inline constexpr std::size_t kResultByteLimit = std::size_t{256} << 20;

// What a page whose document would pass the limit gets instead, in the failure form.
inline constexpr std::string_view kPageTooLargeMessage = "页面过大，无法排版";

// Every stage before painting, as render_page runs them. The document borrows the text of
// `html`, which must outlive it.
struct LaidOutPage {
    Document doc;
    StyleTable styles;
    PageLayout page;
};
LaidOutPage lay_out_page(std::string_view html, float viewport_width,
                         RenderMode mode = RenderMode::Exact);

// A result document whose "ok" member is true, or, when the document's size bound
// passes `byte_limit`, the error document with kPageTooLargeMessage. `html` must be
// valid UTF-8.
std::string render_page(std::string_view html, float viewport_width,
                        std::size_t byte_limit = kResultByteLimit);
// The same in the given mode; the document keeps its form and keys in both.
std::string render_page(std::string_view html, float viewport_width, RenderMode mode,
                        std::size_t byte_limit = kResultByteLimit);

// The document render_page returns, handed to `sink` in blocks as it is written
// instead of gathered into one string (for writing it straight to a file or pipe).
void render_page_to(std::string_view html, float viewport_width,
                    const std::function<void(std::string_view block)>& sink,
                    std::size_t byte_limit = kResultByteLimit);
void render_page_to(std::string_view html, float viewport_width, RenderMode mode,
                    const std::function<void(std::string_view block)>& sink,
                    std::size_t byte_limit = kResultByteLimit);

// The last stages of render_page: paints a laid-out page and writes its result
// document, with the title of `doc`.
std::string write_page(const Document& doc, const StyleTable& styles, const PageLayout& page,
                       std::size_t byte_limit = kResultByteLimit);
// A number never below the size bound write_page checks against the limit, added up from
// the layout records without painting the text (as it stands, the bound itself).
std::uint64_t document_room(const Document& doc, const StyleTable& styles, const PageLayout& page,
                            std::span<const LinkRegion> links);

// write_page into `sink`, as render_page_to.
void write_page_to(const Document& doc, const StyleTable& styles, const PageLayout& page,
                   const std::function<void(std::string_view)>& sink,
                   std::size_t byte_limit = kResultByteLimit);

}  // namespace ovix
