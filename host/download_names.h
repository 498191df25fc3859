// What a download may fetch and the file name it is saved under; the same rules as the shell's
// file_names.js.
#pragma once

#include <string>
#include <string_view>

namespace ovix::host {

// The longest file name, in UTF-8 bytes, before " (n)" and ".part" are added.
inline constexpr std::size_t kFileNameMaxBytes = 200;

// One plain file name from whatever a server, a link or a page suggests: no path separators,
// no control or direction-override characters, no leading dots (hidden) or trailing dots and
// spaces, no device name (CON, NUL, COM1…), at most kFileNameMaxBytes with its extension kept;
// "download" when nothing is left.
std::string safe_file_name(std::string_view suggested);

// `name` with " (n)" before its extension; `name` itself for n = 0.
std::string numbered_file_name(const std::string& name, unsigned n);

// Whether the program downloads `url`: an http or https address with a host, and no spaces or
// control characters.
bool download_address_ok(std::string_view url);

}  // namespace ovix::host
