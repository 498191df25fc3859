// Render results handed to the page by address travel packed: a result document shrinks about
// tenfold with LZ4, packing and unpacking cost far less than the bytes they save on the way to
// the page, and the shell's unpacker is a few lines of script.
#pragma once

#include <string>
#include <string_view>

namespace ovix::host {

// `text` as its length (4 bytes, little-endian) followed by one LZ4 block. Text of 2 GB or more
// has no such form: it comes back empty.
std::string pack_text(std::string_view text);

// The text of a packed form, or empty when `packed` is not one.
std::string unpack_text(std::string_view packed);

}  // namespace ovix::host
