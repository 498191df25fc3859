// The engine's single entry: HTML text and a viewport width in, result document out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/layout.h"
#include "render/form_records.h"
#include "render/link_region.h"
#include "render/page_outline.h"
#include "render_mode.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

// The largest result document the engine writes. The wire form repeats a text run's
// family in every text command, so a short page can ask for gigabytes; 256 MiB holds the
// document of an 8 MB text-heavy article (about 243 MiB) while staying well inside what
// the desktop channel, the shell's JSON parse and the WebAssembly module's memory take.
inline constexpr std::size_t kResultByteLimit = std::size_t{256} << 20;

// Below that, a document may not outgrow its page by more than this many bytes per input
// byte plus a small allowance: an article writes about 30, so a page far beyond it is
// built to amplify (a 34 KB page once asked for 262 MB).
inline constexpr std::size_t kResultBytesPerInputByte = 64;
inline constexpr std::size_t kResultByteAllowance = std::size_t{1} << 20;

// The failure messages of render_page, in the failure form.
inline constexpr std::string_view kPageTooLargeMessage = "页面过大，无法排版";
inline constexpr std::string_view kPageOutOfProportionMessage =
    "页面的排版结果超过原文大小的 64 倍，无法排版";
static_assert(kResultBytesPerInputByte == 64, "kPageOutOfProportionMessage names the factor");
inline constexpr std::string_view kRenderCancelledMessage = "页面排版已中止";

// The cap relative to the input: kResultBytesPerInputByte × input + kResultByteAllowance.
std::size_t relative_byte_limit(std::size_t input_bytes);

enum class RenderStatus : std::uint8_t {
    Ok,         // the result document
    TooLarge,   // the failure form: the document would pass a cap
    Cancelled,  // the failure form: the caller's cancel flag was set
};

struct RenderControl {
    // Set by the caller, from any thread, to abandon the render (see render_cancel.h).
    const std::atomic<bool>* cancel = nullptr;
    // The absolute cap; tests lower it.
    std::size_t byte_limit = kResultByteLimit;
    // Reading mode keeps the document's form and keys, and the same caps and cancel flag.
    RenderMode mode = RenderMode::Exact;
    // Reading mode only: how the shell's canvas places glyphs.
    AdvanceGrid grid = AdvanceGrid::Fractional;
    // Reading mode: the natural sizes of the page's images the caller has loaded, by src as
    // written; images without one are sized as if none had loaded.
    const ImageSizes* images = nullptr;
};

struct RenderedPage {
    RenderStatus status = RenderStatus::Ok;
    // The result document, or for any other status the failure form saying why.
    std::string document;
};

// Every stage before painting, as render_page runs them. The document borrows the text of
// `html`, which must outlive it. Once `cancel` is set the stages stop early: `cancelled`
// says so and what is left is not a finished page.
struct LaidOutPage {
    Document doc;
    StyleTable styles;
    PageLayout page;
    bool cancelled = false;
};
LaidOutPage lay_out_page(std::string_view html, float viewport_width,
                         RenderMode mode = RenderMode::Exact,
                         const std::atomic<bool>* cancel = nullptr,
                         const ImageSizes* images = nullptr,
                         AdvanceGrid grid = AdvanceGrid::Fractional);

// The result document, or the failure form when the document's size bound passes the
// absolute cap or the one relative to `html`, or when the render is cancelled. `html` must
// be valid UTF-8.
RenderedPage render_page(std::string_view html, float viewport_width,
                         const RenderControl& control = {});

// The document render_page returns, handed to `sink` in blocks as it is written
// instead of gathered into one string (for writing it straight to a file or pipe). Blocks
// already handed over stay there when a render is cancelled midway.
RenderStatus render_page_to(std::string_view html, float viewport_width,
                            const std::function<void(std::string_view block)>& sink,
                            const RenderControl& control = {});

// What a written document may not pass, and the cancel flag the writer reads as it goes.
struct WriteLimits {
    std::size_t absolute = kResultByteLimit;
    std::size_t relative = SIZE_MAX;
    const std::atomic<bool>* cancel = nullptr;
};

// The last stages of render_page: paints a laid-out page and writes its result
// document, with the title of `doc`.
RenderedPage write_page(const Document& doc, const StyleTable& styles, const PageLayout& page,
                        const WriteLimits& limits = {});
// write_page into `sink`, as render_page_to.
RenderStatus write_page_to(const Document& doc, const StyleTable& styles, const PageLayout& page,
                           const std::function<void(std::string_view)>& sink,
                           const WriteLimits& limits = {});

// The size bound write_page checks against the limits before it writes anything, added up
// from the layout records without painting the text; never below the document's length.
// In reading mode it includes the page's forms, controls and outline, collected here unless
// given.
std::uint64_t document_room(const Document& doc, const StyleTable& styles, const PageLayout& page,
                            std::span<const LinkRegion> links);
std::uint64_t document_room(const Document& doc, const StyleTable& styles, const PageLayout& page,
                            std::span<const LinkRegion> links, const FormRecords* forms,
                            const PageOutline* outline = nullptr);

}  // namespace ovix
