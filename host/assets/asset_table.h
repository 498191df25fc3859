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

// The paths the program serves; a file missing at build time is left out of the table.
inline constexpr std::string_view kAssetPaths[] = {
    "/index.html",       "/app.js",       "/render_worker.js", "/style.css",
    "/assets/bridge.js", "/wasm_glue.js", "/ovixbrowser.wasm", "/icon.png",
    "/testpage.html",    "/serve.js",     "/package.json",
};

std::span<const EmbeddedAsset> embedded_assets();
const EmbeddedAsset* find_asset(std::string_view path);
std::string_view content_type_for(std::string_view path);
// Empty when the stored bytes do not decode to the recorded size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace ovix::host
