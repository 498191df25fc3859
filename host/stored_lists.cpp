/*
 * Reads and writes the stored lists as files in one folder and reports how a read went.
 * read_stored sorts what it finds into the four states and calls set_stored_aside for things that
 * hold no data; stored_read_json turns the outcome into the reply. The time is passed in, so the
 * name given to a damaged file depends only on the arguments and on what the folder already holds.
 */
#include "stored_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "file_replace.h"
#include "result_writer.h"

namespace ovix::host {
namespace {

namespace fs = std::filesystem;

std::string utc_stamp(std::time_t now) {
    std::tm parts{};
    // Fills a local struct, whereas gmtime would share a static one between threads. The stamp
    // takes 16 characters, so it fits the buffer.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

std::string system_error(const std::string& what, int code) {
    return what + "：" + std::strerror(code);
}

}  // namespace

// Only these exact keys give a name, so a key from the page never becomes part of a path.
std::optional<std::string> stored_file_name(std::string_view key) {
    if (key == "ovixms.settings") return "settings.json";
    if (key == "ovixms.favorites") return "favorites.json";
    if (key == "ovixms.history") return "history.json";
    return std::nullopt;
}

StoredRead read_stored(const fs::path& folder, const std::string& name, std::time_t now) {
    StoredRead read;
    const fs::path file = folder / name;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return read;
    // A folder, a pipe or an empty file in its place holds no data; a file that cannot even be
    // looked at is left alone.
    const bool holds_nothing =
        status.type() != fs::file_type::unknown &&
        (status.type() != fs::file_type::regular || (fs::file_size(file, error) == 0 && !error));
    if (holds_nothing) {
        // When the rename fails, the thing is still in its place: the state is then Unreadable
        // with the rename's reason, and Damaged always comes with a new name.
        const AsideResult aside = set_stored_aside(folder, name, now);
        if (aside.error.empty()) {
            read.state = StoredRead::State::Damaged;
            read.aside = aside.aside;
        } else {
            read.state = StoredRead::State::Unreadable;
            read.error = aside.error;
        }
        return read;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        read.state = StoredRead::State::Unreadable;
        // A stream need not set errno, and strerror of zero would report success, so EIO stands
        // in.
        read.error = system_error("无法读取 " + name, errno ? errno : EIO);
        return read;
    }
    read.state = StoredRead::State::Read;
    read.text = bytes.str();
    return read;
}

AsideResult set_stored_aside(const fs::path& folder, const std::string& name, std::time_t now) {
    const std::string base = name + ".damaged-" + utc_stamp(now);
    std::string aside = base;
    std::error_code error;
    // A rename would replace a file already there, so a free name is sought first: a second one in
    // the same second gets `-2`, the next `-3`. symlink_status does not follow links, so a
    // dangling link counts as taken too.
    for (int n = 2; fs::exists(fs::symlink_status(folder / aside, error)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(folder / name, folder / aside, error);
    if (error) return {{}, "无法另存 " + name + "：" + error.message()};
    return {aside, {}};
}

std::optional<std::string> write_stored(const fs::path& folder, const std::string& name,
                                        std::string_view text) {
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path file = folder / name;
    // The temporary file shares the folder because a rename cannot cross file systems, and the
    // process id keeps two running programs from writing to the same one.
    const fs::path temporary = folder / (name + ".tmp-" + std::to_string(::getpid()));
    return replace_file(file, temporary, text, 0600, name);
}

std::string stored_read_json(const StoredRead& read) {
    switch (read.state) {
        case StoredRead::State::Missing:
            return R"({"state":"missing"})";
        case StoredRead::State::Read:
            return R"({"state":"read","text":)" + json_string(read.text) + "}";
        case StoredRead::State::Damaged:
            return R"({"state":"damaged","aside":)" + json_string(read.aside) + "}";
        case StoredRead::State::Unreadable:
            // Leaves the switch for the return below it, so the function has a result on every
            // path.
            break;
    }
    return R"({"state":"unreadable","error":)" + json_string(read.error) + "}";
}

}  // namespace ovix::host
