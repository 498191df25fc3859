// The HTML standard's named character references, generated (named_refs.cpp).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ovix::html {

struct NamedRef {
    std::string_view name;   // as written after '&', with its ';' where the standard has one
    std::string_view value;  // UTF-8
};

// The longest name, ';' included.
inline constexpr std::size_t kLongestNamedRef = 32;

// Every name of the table, sorted byte by byte.
std::span<const NamedRef> named_refs();

}  // namespace ovix::html
