// Reading pieces of markup out of UTF-8 text. Positions are byte offsets that always sit on
// character boundaries; every helper steps one whole character at a time.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "html/document.h"

namespace ovix::html {

// Byte length of the White_Space character at `pos`, or 0 when there is none.
std::size_t white_space_length_at(std::string_view s, std::size_t pos);

// Whether at least `count` characters follow the character at `pos`.
bool has_characters_after(std::string_view s, std::size_t pos, std::size_t count);

// End of the start-tag name beginning at `pos`: alphanumeric characters and '-'.
std::size_t start_tag_name_end(std::string_view s, std::size_t pos);

// End of the end-tag name beginning at `pos`: up to '>' or White_Space.
std::size_t end_tag_name_end(std::string_view s, std::size_t pos);

// One attribute as written: its name not yet lower-cased, its value a slice of the text.
struct RawAttribute {
    std::string_view name;
    std::size_t value_begin = 0;
    std::size_t value_length = 0;
};

struct TagEnd {
    bool self_closing = false;
    std::size_t end = 0;  // position after the tag
};

// Reads attributes from `pos` (just after the name) to the end of the tag into `attrs`,
// which it empties first.
TagEnd read_attributes(std::string_view s, std::size_t pos, std::vector<RawAttribute>& attrs);

// First position from `pos` where "</" + `name` starts, ASCII letters compared without case;
// npos when there is none. `name` is lower-case ASCII.
std::size_t find_raw_text_end(std::string_view s, std::size_t pos, std::string_view name);

}  // namespace ovix::html
