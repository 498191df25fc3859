// What the engine knows about an element name, one row per name: the sets the tree
// builder consults and the display group the user-agent style starts from.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovix::html {

enum ElementFlag : std::uint8_t {
    kVoidElement = 1,         // never pushed, never has children
    kRawTextElement = 2,      // content up to the matching end tag is one text node
    kBlockElement = 4,        // opening one closes an open p; self-closing keeps it open
    kHeadContentElement = 8,  // opening one never switches to the body
    // The user-agent display group; a name in none of them is shown inline. The
    // parser's block set above is a different set (br, thead, tbody are in it; html,
    // body, figcaption, address are not).
    kDisplayBlock = 16,
    kDisplayInlineBlock = 32,
    kDisplayNone = 64,
};

// Union of the sets `name` (lower case) belongs to; 0 for a name not listed.
std::uint8_t element_flags(std::string_view name);

// The table's own copy of `name` when it has every flag of `flags`, else empty: a view
// that outlives the buffer `name` came from.
std::string_view element_name_with(std::string_view name, std::uint8_t flags);

}  // namespace ovix::html
