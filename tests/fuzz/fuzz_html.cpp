// Any valid UTF-8 text parses into a well-formed tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "html/html_parser.h"
#include "invariants.h"
#include "unicode/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Input that is not UTF-8 is skipped, which leaves the parser tested on valid text only.
    if (ovix::find_invalid_utf8(text) != std::string_view::npos) return 0;
    const ovix::Document doc = ovix::parse_html(text);
    const std::string fault = ovix::checks::check_document(doc);
    // An empty string means the tree is well formed. Aborting makes the fuzzer report this input
    // as a crash.
    if (!fault.empty()) {
        std::fprintf(stderr, "document invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    (void)ovix::collect_style_text(doc);
    return 0;
}
