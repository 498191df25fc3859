// Code-point helpers shared by the style sheet, selector and declaration readers.
// The readers scan decoded text by index; pieces are copied out as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "css/stylesheet.h"

namespace ovix::css {

using Text = std::u32string_view;

Text trim(Text text);
std::string to_utf8(Text text);
std::string to_lower_utf8(Text text);

std::size_t skip_white_space(Text text, std::size_t i);
bool comment_starts_at(Text text, std::size_t i);
// `i` is at "/*"; returns the position just past the closing "*/" (or the end).
std::size_t skip_comment(Text text, std::size_t i);
// Position of the first `c` at or after `from`, or npos.
std::size_t find_from(Text text, std::size_t from, char32_t c);

// What parse_selector_list and parse_declarations do, over already decoded text.
std::vector<Selector> read_selector_list(Text text);
std::vector<Declaration> read_declarations(Text block);

}  // namespace ovix::css
