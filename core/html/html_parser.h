// Forgiving single-pass HTML reader and the document queries built on it.
#pragma once

#include <optional>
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

// Empty for non-element nodes.
std::string_view tag_name(const Document& doc, NodeId id);

// Value of the first attribute named `name`; absent when there is none.
std::optional<std::string_view> get_attr(const Document& doc, NodeId id, std::string_view name);

std::string document_title(const Document& doc);

std::string collect_style_text(const Document& doc);

}  // namespace ovix
