// The whole pipeline: the first four bytes are the viewport width (any float, NaN and
// infinities included), the rest is the page. The result must always be a valid document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "invariants.h"
#include "render_page.h"
#include "unicode/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    float width = 800;
    if (size >= 4) {
        std::memcpy(&width, data, 4);
        data += 4;
        size -= 4;
    }
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    if (ovix::find_invalid_utf8(html) != std::string_view::npos) return 0;
    for (const ovix::RenderMode mode : {ovix::RenderMode::Exact, ovix::RenderMode::Reading}) {
        const std::string result = ovix::render_page(html, width, {.mode = mode}).document;
        std::string fault = ovix::checks::check_result_document(result);
        if (fault.empty()) fault = ovix::checks::check_document_room(html, width, mode);
        if (!fault.empty()) {
            std::fprintf(stderr, "bad result document (%s mode): %s\n%s\n",
                         mode == ovix::RenderMode::Reading ? "reading" : "exact", fault.c_str(),
                         result.c_str());
            std::abort();
        }
    }
    return 0;
}
