// Character classes and case mapping shared by the engine's readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovix {

// The Unicode White_Space property.
bool is_white_space(char32_t c);
// The Unicode Alphabetic property.
bool is_alphabetic(char32_t c);
// General categories Nd, Nl and No.
bool is_numeric(char32_t c);
inline bool is_alphanumeric(char32_t c) {
    return is_alphabetic(c) || is_numeric(c);
}

// Appends the full (unconditional) lower-case mapping of `c` to `out` as UTF-8.
void append_lower(std::string& out, char32_t c);
// Full lower-case mapping of a whole UTF-8 string.
std::string to_lower(std::string_view utf8);

// Decodes one scalar value starting at `pos` of valid UTF-8; advances `pos`.
char32_t decode_utf8_at(std::string_view s, std::size_t& pos);
std::u32string decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);

// Trims characters with the White_Space property from both ends.
std::string_view trim_white_space(std::string_view utf8);

// Byte offset of the first invalid UTF-8 sequence, or npos when valid.
// `reason` (when not null) receives a short description of the fault.
std::size_t find_invalid_utf8(std::string_view bytes, const char** reason = nullptr);

}  // namespace ovix
