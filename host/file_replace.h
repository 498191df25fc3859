// Writing a whole file safely: into a temporary file beside it, flushed to the disk, then
// renamed over it, so a failed write leaves what was there.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

// Writes `text` as `path` through `temporary` (created with permissions `mode`, removed on
// failure); nullopt when done, else "无法保存 <shown>：<reason>".
std::optional<std::string> replace_file(const std::filesystem::path& path,
                                        const std::filesystem::path& temporary,
                                        std::string_view text, mode_t mode,
                                        const std::string& shown);

}  // namespace ovix::host
