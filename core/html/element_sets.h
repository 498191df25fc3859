// The fixed element-name sets the tree builder consults.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovix::html {

enum ElementFlag : std::uint8_t {
    kVoidElement = 1,         // never pushed, never has children
    kRawTextElement = 2,      // content up to the matching end tag is one text node
    kBlockElement = 4,        // opening one closes an open p; self-closing keeps it open
    kHeadContentElement = 8,  // opening one never switches to the body
};

// Union of the sets `name` (lower case) belongs to.
std::uint8_t element_flags(std::string_view name);

}  // namespace ovix::html
