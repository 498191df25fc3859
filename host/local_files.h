// Files the user picked in the program's own dialogs: a local page to open, or where to save
// the exported bookmarks. The shell names no path that is read or written; it may only suggest
// where the dialog starts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

// As much as the shell opens of a page (its fetch limit).
inline constexpr std::size_t kLocalFileLimit = std::size_t{20} * 1024 * 1024;

struct LocalFileRead {
    std::string bytes;
    std::string error;  // empty when read
};

// The bytes of the regular file at `path`, at most `limit` of them; a folder, a device, a
// missing file or a larger one gives an error text instead.
LocalFileRead read_local_file(const std::filesystem::path& path,
                              std::size_t limit = kLocalFileLimit);

// The file: address of an absolute path (each byte outside the unreserved set and "/"
// percent-encoded).
std::string file_address(const std::string& path);

// The open command's reply: {"url":"file:///…","name":"…","data":"<base64 of the bytes>"}.
std::string local_file_reply(const std::filesystem::path& path, std::string_view bytes);

// A name the save dialog may offer: the last part of `name`, without control characters, hidden
// dots or a reserved device name; `fallback` when nothing is left.
std::string safe_file_name(std::string_view name, std::string_view fallback);

// Writes `text` to `path` whole; an error text on failure.
std::optional<std::string> write_local_file(const std::filesystem::path& path,
                                            std::string_view text);

}  // namespace ovix::host
