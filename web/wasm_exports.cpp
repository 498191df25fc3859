// The module's exported functions: a byte-level memory interface around render_page.
//
// The module has no start function, so nothing here may rely on static constructors
// having run: the two buffers are plain pointers created on first use.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image_size_lines.h"
#include "layout/reading_text.h"
#include "render_page.h"
#include "result_writer.h"
#include "unicode/unicode.h"
#include "wasm_memory.h"

#define OVIX_EXPORT(name) extern "C" __attribute__((export_name(#name)))

extern "C" void __wasm_call_ctors(void);

namespace {

constexpr std::int32_t kInterfaceVersion = 0x00010000;
constexpr std::string_view kOutOfMemoryMessage = "内存不足，无法排版";

// The failure document for an allocation that cannot be met, written while memory is still
// at hand. While the flag is set it stands in the error buffer; the next store replaces it.
// Volatile: the store must not be dropped as dead before the trap that follows it.
std::string* g_out_of_memory_document = nullptr;
volatile bool g_out_of_memory = false;

// Referencing __wasm_call_ctors keeps the linker from wrapping every export in a
// constructor run; any static initialisers in the engine then run exactly once.
bool g_started = false;
void start_once() {
    if (g_started) return;
    g_started = true;
    __wasm_call_ctors();
    g_out_of_memory_document = new std::string(ovix::error_document(kOutOfMemoryMessage));
}

// Address handed out for zero-length blocks: non-zero, never written, never freed.
unsigned char g_empty_block = 0;

std::string* g_result = nullptr;
std::string* g_error = nullptr;

std::string& buffer(std::string*& slot) {
    if (slot == nullptr) slot = new std::string();
    return *slot;
}

void store_result(std::string text) {
    buffer(g_result) = std::move(text);
}

void store_error(std::string text) {
    g_out_of_memory = false;
    buffer(g_error) = std::move(text);
}

const std::string& error_text() {
    return g_out_of_memory ? *g_out_of_memory_document : buffer(g_error);
}

std::uint32_t address_of(const std::string& text) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data()));
}

std::uint32_t length_of(const std::string& text) {
    return static_cast<std::uint32_t>(text.size());
}

std::string utf8_fault_message(std::size_t position, const char* reason) {
    std::string message = "HTML 编码错误: ";
    message += reason != nullptr ? reason : "invalid UTF-8";
    message += " at byte ";
    message += std::to_string(position);
    return message;
}

}  // namespace

void ovix::wasm::fail_out_of_memory() {
    g_out_of_memory = true;
    __builtin_trap();
}

OVIX_EXPORT(ovixSR_alloc) std::uint32_t ovixSR_alloc(std::uint32_t len) {
    start_once();
    if (len == 0)
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g_empty_block));
    void* block = std::calloc(len, 1);
    if (block == nullptr) ovix::wasm::fail_out_of_memory();
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block));
}

OVIX_EXPORT(ovixSR_free) void ovixSR_free(std::uint32_t ptr, std::uint32_t len) {
    start_once();
    if (ptr == 0 || len == 0) return;
    std::free(reinterpret_cast<void*>(static_cast<std::uintptr_t>(ptr)));
}

namespace {

std::string_view bytes_at(std::uint32_t ptr, std::uint32_t len) {
    if (len == 0) return {};
    return {reinterpret_cast<const char*>(static_cast<std::uintptr_t>(ptr)), len};
}

std::int32_t render_into_buffers(std::uint32_t ptr, std::uint32_t len, float viewport_w,
                                 ovix::RenderMode mode,
                                 ovix::AdvanceGrid grid = ovix::AdvanceGrid::Fractional,
                                 const ovix::ImageSizes* images = nullptr) {
    std::string html;
    if (len > 0) html.assign(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(ptr)), len);

    const char* reason = nullptr;
    const std::size_t bad = ovix::find_invalid_utf8(html, &reason);
    if (bad != std::string::npos) {
        store_error(utf8_fault_message(bad, reason));
        return -1;
    }

    ovix::RenderedPage page =
        ovix::render_page(html, viewport_w, {.mode = mode, .grid = grid, .images = images});
    if (page.status != ovix::RenderStatus::Ok) {
        store_error(std::move(page.document));
        return -1;
    }
    store_result(std::move(page.document));
    return 0;
}

}  // namespace

OVIX_EXPORT(ovixSR_browser_render)
std::int32_t ovixSR_browser_render(std::uint32_t ptr, std::uint32_t len, float viewport_w) {
    start_once();
    return render_into_buffers(ptr, len, viewport_w, ovix::RenderMode::Exact);
}

// As ovixSR_browser_render, in the mode `mode` names: 1 reading, 2 reading with each advance
// rounded to whole pixels (a canvas that places glyphs on whole pixels), anything else exact.
OVIX_EXPORT(ovixSR_browser_render_mode)
std::int32_t ovixSR_browser_render_mode(std::uint32_t ptr, std::uint32_t len, float viewport_w,
                                        std::int32_t mode) {
    start_once();
    if (mode == 1 || mode == 2)
        return render_into_buffers(
            ptr, len, viewport_w, ovix::RenderMode::Reading,
            mode == 2 ? ovix::AdvanceGrid::WholePixels : ovix::AdvanceGrid::Fractional);
    return render_into_buffers(ptr, len, viewport_w, ovix::RenderMode::Exact);
}

// As ovixSR_browser_render_mode, with the natural sizes of the page's images: the `images_len`
// bytes at `images_ptr`, lines "WIDTH HEIGHT SRC" (image_size_lines.h). A text that cannot be
// read fails the render with the reason.
OVIX_EXPORT(ovixSR_browser_render_images)
std::int32_t ovixSR_browser_render_images(std::uint32_t ptr, std::uint32_t len, float viewport_w,
                                          std::int32_t mode, std::uint32_t images_ptr,
                                          std::uint32_t images_len) {
    start_once();
    const ovix::ImageSizesRead images =
        ovix::read_image_size_lines(bytes_at(images_ptr, images_len));
    if (!images.error.empty()) {
        store_error(ovix::error_document("图片尺寸表有误: " + images.error));
        return -1;
    }
    if (mode == 1 || mode == 2)
        return render_into_buffers(
            ptr, len, viewport_w, ovix::RenderMode::Reading,
            mode == 2 ? ovix::AdvanceGrid::WholePixels : ovix::AdvanceGrid::Fractional,
            &images.sizes);
    return render_into_buffers(ptr, len, viewport_w, ovix::RenderMode::Exact);
}

OVIX_EXPORT(ovixSR_result_ptr) std::uint32_t ovixSR_result_ptr() {
    start_once();
    return address_of(buffer(g_result));
}

OVIX_EXPORT(ovixSR_result_len) std::uint32_t ovixSR_result_len() {
    start_once();
    return length_of(buffer(g_result));
}

OVIX_EXPORT(ovixSR_err_ptr) std::uint32_t ovixSR_err_ptr() {
    start_once();
    return address_of(error_text());
}

OVIX_EXPORT(ovixSR_err_len) std::uint32_t ovixSR_err_len() {
    start_once();
    return length_of(error_text());
}

OVIX_EXPORT(ovixSR_browser_version) std::int32_t ovixSR_browser_version() {
    start_once();
    return kInterfaceVersion;
}

// The width reading mode gives a run of `len` bytes of UTF-8 at `ptr` in face `face` (the order
// of ReadingFace; any other number is the regular sans face): what the shell's canvas must
// measure for the run.
OVIX_EXPORT(ovixSR_reading_text_width)
float ovixSR_reading_text_width(std::uint32_t ptr, std::uint32_t len, std::int32_t face,
                                float font_size) {
    start_once();
    const std::string_view text(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(ptr)),
                                len);
    const auto known = face >= 0 && face <= static_cast<std::int32_t>(ovix::ReadingFace::MonoBold);
    return ovix::reading_text_width(
        text, known ? static_cast<ovix::ReadingFace>(face) : ovix::ReadingFace::Sans, font_size);
}
