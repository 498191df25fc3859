// Forgiving single-pass HTML reader and the document queries the driver asks of it.
#pragma once

#include <string>
#include <string_view>

#include "html/document.h"
#include "render_mode.h"

namespace ovix {

// Never fails: every input yields at least the html/head/body skeleton.
// The text must be valid UTF-8 (callers validate at the boundary).
// In reading mode, character references are decoded in text (not in script and style) and
// attribute values, text keeps its white space (layout collapses it), and a new-line right
// after the start tag of pre, listing or textarea is dropped.
Document parse_html(std::string_view html, RenderMode mode = RenderMode::Exact);

// parse_html for a caller that keeps `html` alive as long as the document: the
// document's texts and attribute values then refer to `html` instead of a copy (in exact
// mode; reading mode keeps a copy, to which decoded texts are added).
Document parse_html_borrowed(std::string_view html, RenderMode mode = RenderMode::Exact);

std::string document_title(const Document& doc);

std::string collect_style_text(const Document& doc);

}  // namespace ovix
