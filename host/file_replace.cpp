/*
 * Swaps in new file contents through a temporary path, so readers of the target see either the old
 * text or the whole new one. The flush comes before the rename, and each failure after the open
 * removes the temporary and reports the errno of the step that failed.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ovix::host {
namespace {

namespace fs = std::filesystem;

std::string save_error(const std::string& shown, int code) {
    return "无法保存 " + shown + "：" + std::strerror(code);
}

// Writes all of `text` to `fd` and flushes it to the disk.
bool write_all(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

}  // namespace

std::optional<std::string> replace_file(const fs::path& path, const fs::path& temporary,
                                        std::string_view text, mode_t mode,
                                        const std::string& shown) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return save_error(shown, errno);
    const bool written = write_all(fd, text);
    // Kept now, since close and remove may change errno.
    const int write_error = errno;
    ::close(fd);
    std::error_code ignored;
    if (!written) {
        fs::remove(temporary, ignored);
        return save_error(shown, write_error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int rename_error = errno;
        fs::remove(temporary, ignored);
        return save_error(shown, rename_error);
    }
    return std::nullopt;
}

}  // namespace ovix::host
