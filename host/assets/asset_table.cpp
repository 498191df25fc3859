/*
 * Finds the shell's embedded files and unpacks them. find_asset searches the build's table for an
 * exact path and returns a pointer into it, or null; decompress_asset then turns such an entry
 * into its original bytes. The content type comes from the path's suffix alone, without the table.
 */
#include "asset_table.h"

#include <brotli/decode.h>

namespace ovix::host {

// Written by the build (ovix-embed-assets).
extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

std::span<const EmbeddedAsset> embedded_assets() {
    return {kEmbeddedAssets, kEmbeddedAssetCount};
}

const EmbeddedAsset* find_asset(std::string_view path) {
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (asset.path == path) return &asset;
    }
    return nullptr;
}

std::string_view content_type_for(std::string_view path) {
    struct Type {
        std::string_view suffix, type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".json", "application/json; charset=utf-8"},
        {".wasm", "application/wasm"},         {".png", "image/png"},
    };
    // Suffixes match case-sensitively, and none ends with another, so their order is free.
    for (const Type& t : kTypes) {
        if (path.ends_with(t.suffix)) return t.type;
    }
    return "application/octet-stream";
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
    std::string out(asset.original_size, '\0');
    // Passed in as the room available and set to the bytes written, so a stream shorter than
    // recorded is caught below.
    std::size_t decoded = out.size();
    const BrotliDecoderResult result = BrotliDecoderDecompress(
        asset.size, asset.data, &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.original_size) {
        return std::nullopt;
    }
    return out;
}

}  // namespace ovix::host
