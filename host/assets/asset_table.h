// The shell's files, Brotli-compressed into the executable and keyed by absolute path.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ovix::host {

struct EmbeddedAsset {
    std::string_view path;  // "/index.html"
    const unsigned char* data = nullptr;
    std::size_t size = 0;           // compressed
    std::size_t original_size = 0;  // decompressed
};

// The files of the asset list (cmake/OvixAssets.cmake), as the build embedded them.
std::span<const EmbeddedAsset> embedded_assets();
const EmbeddedAsset* find_asset(std::string_view path);
std::string_view content_type_for(std::string_view path);
// Empty when the stored bytes do not decode to the recorded size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace ovix::host
