#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ovix::host {
namespace {

std::string source_of(std::string_view path) {
    const std::string root = OVIX_SOURCE_DIR;
    if (path == "/wasm_glue.js" || path == "/serve.js" || path == "/package.json") {
        return root + "/web" + std::string(path);
    }
    if (path == "/ovixbrowser.wasm") return OVIX_WASM_FILE;
    if (path == "/app.js") return OVIX_APP_JS;
    if (path == "/render_worker.js") return OVIX_WORKER_JS;
    return root + "/shell" + std::string(path);
}

TEST(AssetTable, EveryPresentSourceIsEmbeddedAndDecodesToItsBytes) {
    int embedded = 0;
    for (std::string_view path : kAssetPaths) {
        const std::string source = source_of(path);
        const EmbeddedAsset* asset = find_asset(path);
        if (!std::filesystem::exists(source)) {
            // Not written yet when this build ran; it is embedded once it lands.
            continue;
        }
        ASSERT_NE(asset, nullptr) << path;
        std::ifstream in(source, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        const std::optional<std::string> content = decompress_asset(*asset);
        ASSERT_TRUE(content.has_value()) << path;
        EXPECT_EQ(*content, expected) << path;
        if (expected.size() > 512) {
            EXPECT_LT(asset->size, expected.size()) << path;
        }
        ++embedded;
    }
    EXPECT_EQ(static_cast<std::size_t>(embedded), embedded_assets().size());
    EXPECT_GT(embedded, 0);
}

TEST(AssetTable, OnlyTheListedPathsExist) {
    for (const EmbeddedAsset& asset : embedded_assets()) {
        EXPECT_NE(std::find(std::begin(kAssetPaths), std::end(kAssetPaths), asset.path),
                  std::end(kAssetPaths))
            << asset.path;
    }
    for (std::string_view path : {"/", "", "index.html", "/INDEX.HTML", "/shell/index.html",
                                  "/../index.html", "/corsproxy.php"}) {
        EXPECT_EQ(find_asset(path), nullptr) << path;
    }
}

TEST(AssetTable, ContentTypes) {
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/testpage.html", "text/html; charset=utf-8"},
        {"/app.js", "text/javascript; charset=utf-8"},
        {"/render_worker.js", "text/javascript; charset=utf-8"},
        {"/assets/bridge.js", "text/javascript; charset=utf-8"},
        {"/style.css", "text/css; charset=utf-8"},
        {"/package.json", "application/json; charset=utf-8"},
        {"/ovixbrowser.wasm", "application/wasm"},
        {"/icon.png", "image/png"},
        {"/other.bin", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(AssetTable, DamagedBytesAreRefused) {
    const unsigned char junk[] = {0xff, 0x00, 0x13, 0x37};
    EXPECT_FALSE(decompress_asset({"/x.html", junk, sizeof junk, 10}).has_value());
    if (const EmbeddedAsset* asset = find_asset("/assets/bridge.js")) {
        EmbeddedAsset wrong_size = *asset;
        wrong_size.original_size += 1;
        EXPECT_FALSE(decompress_asset(wrong_size).has_value());
    }
}

}  // namespace
}  // namespace ovix::host
