// The shell's settings, favorites and history: one file each in the program's data folder, so
// that a damaged or unreadable file is never replaced unseen. Files are written whole to a
// temporary file that is then renamed over the old one.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

// The file of a storage key the shell keeps here ("ovixms.favorites" → "favorites.json"), or
// empty for any other key.
std::optional<std::string> stored_file_name(std::string_view key);

struct StoredRead {
    enum class State { Missing, Read, Damaged, Unreadable };
    State state = State::Missing;
    std::string text;   // Read: the file's bytes
    std::string aside;  // Damaged: the name it was kept under
    std::string error;  // Unreadable: why
};

// Reads `name` in `folder`. Something that cannot hold data (a folder in its place, an empty
// file) is set aside and reported Damaged; a file that cannot be read is left as it is.
StoredRead read_stored(const std::filesystem::path& folder, const std::string& name,
                       std::time_t now);

// Renames `name` to `<name>.damaged-<UTC time>` (with a number added when that is taken) and
// returns the new name, or an error text.
struct AsideResult {
    std::string aside;
    std::string error;
};
AsideResult set_stored_aside(const std::filesystem::path& folder, const std::string& name,
                             std::time_t now);

// Writes `text` as `name` through a temporary file renamed over it; an error text on failure.
std::optional<std::string> write_stored(const std::filesystem::path& folder,
                                        const std::string& name, std::string_view text);

// The reply of the read command: {"state":"missing"|"read"|"damaged"|"unreadable", and "text",
// "aside" or "error"}.
std::string stored_read_json(const StoredRead& read);

}  // namespace ovix::host
