/*
 * Reads a picked file into memory under a size limit, packs its bytes into a JSON reply, and
 * writes text back through a temporary file. Failures come back as text for the user that names
 * the file without its folder. Reading yields either bytes or an error, so a caller tests the
 * error before it builds the reply.
 */
#include "local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "file_replace.h"
#include "result_writer.h"

namespace ovix::host {
namespace {

namespace fs = std::filesystem;

std::string system_error(const std::string& what, int code) {
    return what + "：" + std::strerror(code);
}

// Standard base64 with padding: "Man" becomes "TWFu", "Ma" becomes "TWE=" and "M" becomes "TQ==".
std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
        // otherwise spread its sign over the upper bits.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

LocalFileRead read_local_file(const fs::path& path, std::size_t limit) {
    const std::string shown = path.filename().string();
    // Non-blocking, so that a pipe in the file's place cannot hold the command.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {{}, system_error("无法读取 " + shown, errno)};
    struct stat info {};
    // Checks the opened descriptor, not the path, so the answer holds for the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {{}, "无法读取 " + shown + "：不是普通文件"};
    }
    // Refuses a large file before reading it. A file of exactly `limit` bytes passes.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return {{}, "文件过大（超过 20 MB）：" + shown};
    }
    std::string bytes;
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may change errno.
            const int code = errno;
            ::close(fd);
            return {{}, system_error("无法读取 " + shown, code)};
        }
        if (n == 0) break;
        // At most one chunk beyond the limit is held before the check below ends the read.
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > limit) {
            ::close(fd);
            return {{}, "文件过大（超过 20 MB）：" + shown};
        }
    }
    ::close(fd);
    return {std::move(bytes), {}};
}

std::string file_address(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                          b == '/';
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// The base64 alphabet has no quote or backslash, so the data goes in without escaping; address and
// name need json_string.
std::string local_file_reply(const fs::path& path, std::string_view bytes) {
    return R"({"url":)" + json_string(file_address(path.string())) + R"(,"name":)" +
           json_string(path.filename().string()) + R"(,"data":")" + base64(bytes) + "\"}";
}

// The temporary file shares the target's folder because a rename works only within one file
// system. For "/home/u/marks.html" and process 4242 it is "/home/u/.marks.html.part-4242".
std::optional<std::string> write_local_file(const fs::path& path, std::string_view text) {
    const std::string shown = path.filename().string();
    // Written beside the chosen file, then renamed over it: a failed write leaves the old one.
    const fs::path temporary =
        path.parent_path() / ("." + shown + ".part-" + std::to_string(::getpid()));
    return replace_file(path, temporary, text, 0644, shown);
}

}  // namespace ovix::host
