// The attributes of a page's html and body start tags, read ahead of the tree: the builder
// makes those two elements before it reads any tag, so what their tags carry (a body's style,
// class or bgcolor, the root's lang) is found first, as browsers give it to them.
#pragma once

#include <string_view>
#include <vector>

#include "html/tag_scanner.h"

namespace ovix::html {

struct RootAttributes {
    std::vector<RawAttribute> html;
    std::vector<RawAttribute> body;
};

// Reads from the start of `source` only as far as the body: up to its start tag, or to the
// first text or element that starts it without one.
RootAttributes read_root_attributes(std::string_view source);

}  // namespace ovix::html
