// Forgiving single-pass HTML reader and the document queries the driver asks of it.
#pragma once

#include <string>
#include <string_view>

#include "html/document.h"

namespace ovix {

// Never fails: every input yields at least the html/head/body skeleton.
// The text must be valid UTF-8 (callers validate at the boundary).
Document parse_html(std::string_view html);

// parse_html for a caller that keeps `html` alive as long as the document: the
// document's texts and attribute values then refer to `html` instead of a copy.
Document parse_html_borrowed(std::string_view html);

std::string document_title(const Document& doc);

std::string collect_style_text(const Document& doc);

}  // namespace ovix
