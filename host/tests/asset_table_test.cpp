/*
 * Holds the embedded asset table against the build's asset list and the files that list names: the
 * same entries, the same bytes after decompression, exact paths, content types and the refusal of
 * damaged data. The list and the files are read when the tests run, so they must still be where
 * the build found them.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ovix::host {
namespace {

// The build's asset list: served path and file, one "<path>=<file>" a line.
std::vector<std::pair<std::string, std::string>> asset_list() {
    std::vector<std::pair<std::string, std::string>> list;
    std::ifstream in(OVIX_ASSET_LIST);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first `=`, so `/a=b=c` gives `/a` and `b=c`; a line without one is
        // skipped.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) list.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return list;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetTable, EveryListedFileIsEmbeddedAndDecodesToItsBytes) {
    const auto list = asset_list();
    // A list that cannot be opened comes back empty, and the loop would then pass without checking
    // a thing.
    ASSERT_GE(list.size(), 9u);
    for (const auto& [path, file] : list) {
        const EmbeddedAsset* asset = find_asset(path);
        ASSERT_NE(asset, nullptr) << path;
        const std::string expected = read_file(file);
        // read_file gives an empty string for a file it cannot open, so a moved source is caught
        // here.
        ASSERT_FALSE(expected.empty()) << file;
        const std::optional<std::string> content = decompress_asset(*asset);
        ASSERT_TRUE(content.has_value()) << path;
        EXPECT_EQ(*content, expected) << path;
        // Compression has a fixed overhead that can make a tiny file larger, so only files above
        // 512 bytes have to shrink.
        if (expected.size() > 512) {
            EXPECT_LT(asset->size, expected.size()) << path;
        }
    }
    // Each listed path was found above, so equal counts mean nothing else is embedded, provided
    // the list names no path twice.
    EXPECT_EQ(embedded_assets().size(), list.size());
}

TEST(AssetTable, OnlyTheShellsFilesExist) {
    const std::set<std::string_view> served = {
        "/index.html",       "/app.js",       "/render_worker.js", "/style.css",
        "/assets/bridge.js", "/wasm_glue.js", "/ovixbrowser.wasm", "/icon.png",
        "/testpage.html",    "/serve.js",     "/package.json",     "/reading_faces.css",
    };
    // Checks one direction only: a new embedded file must be added to the set, while a name in the
    // set without an asset goes unnoticed.
    for (const EmbeddedAsset& asset : embedded_assets()) {
        EXPECT_TRUE(served.contains(asset.path)) << asset.path;
    }
    // Lookup is by exact path: `/` has no default page, case counts and `..` is not resolved.
    for (std::string_view path : {"/", "", "index.html", "/INDEX.HTML", "/shell/index.html",
                                  "/../index.html", "/corsproxy.php"}) {
        EXPECT_EQ(find_asset(path), nullptr) << path;
    }
}

TEST(AssetTable, TheVersionIsWrittenIntoWhatShowsIt) {
    for (const char* path : {"/index.html", "/app.js", "/testpage.html", "/package.json"}) {
        const EmbeddedAsset* asset = find_asset(path);
        ASSERT_NE(asset, nullptr) << path;
        // Failed decompression becomes empty text, which passes the placeholder check but fails
        // the search for the version.
        const std::string text = decompress_asset(*asset).value_or("");
        EXPECT_EQ(text.find("@OVIX_VERSION@"), std::string::npos) << path;
        EXPECT_NE(text.find(OVIX_VERSION), std::string::npos) << path;
    }
}

TEST(AssetTable, ContentTypes) {
    struct Case {
        const char* path;
        const char* type;
    };
    // `/other.bin` is not among the served files, so the type must come from the path alone, with
    // a fallback for unknown extensions.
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
        // Changes a copy, leaving the table as it is. The compressed bytes are intact here; the
        // stated size alone is one too many.
        EmbeddedAsset wrong_size = *asset;
        wrong_size.original_size += 1;
        EXPECT_FALSE(decompress_asset(wrong_size).has_value());
    }
}

}  // namespace
}  // namespace ovix::host
