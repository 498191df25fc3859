// Any valid UTF-8 text reads as a style sheet and as a style attribute, and styles a page.
#include <cstdint>
#include <string>

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "style/cascade.h"
#include "unicode/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (ovix::find_invalid_utf8(text) != std::string_view::npos) return 0;
    const ovix::Stylesheet sheet = ovix::parse_stylesheet(text);
    (void)ovix::parse_declarations(text);
    // A small fixed page styled by the sheet, with the text also as a style attribute.
    std::string attr(text);
    for (char& c : attr)
        if (c == '"') c = '\'';
    const ovix::Document doc = ovix::parse_html("<div id=a class='b c'><p style=\"" + attr +
                                                "\">x<span>y</span></p><a href=#>z</a></div>");
    const auto styles = ovix::compute_styles(doc, sheet);
    (void)ovix::compute_hidden(doc, styles);
    return 0;
}
