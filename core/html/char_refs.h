// Character references (`&amp;`, `&#187;`, `&#x201C;`) as the HTML standard reads them.
#pragma once

#include <string>
#include <string_view>

namespace ovix::html {

enum class RefContext : bool { Text, Attribute };

// Appends `text` to `out` with every character reference replaced by what it stands for.
// Numeric references get the standard's replacements (U+FFFD for zero, surrogates and
// values past U+10FFFF; the windows-1252 characters for 0x80 to 0x9F). In an attribute
// value a named reference without its ';' stays as written when '=' or an ASCII letter or
// digit follows it. Anything that is not a reference is copied unchanged.
void decode_char_refs(std::string_view text, RefContext context, std::string& out);

}  // namespace ovix::html
