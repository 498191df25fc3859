// Every page of the fuzz corpus (seeds and every crash found) renders to a valid document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "html/html_parser.h"
#include "invariants.h"
#include "render_page.h"
#include "unicode/unicode.h"

namespace ovix {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryPageRendersToAValidDocument) {
    const std::filesystem::path root = OVIX_FUZZ_CORPUS_DIR;
    int pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes = read_file(entry.path());
        // Render-target inputs carry the width in their first four bytes; read every file
        // both as a whole page and that way.
        float width = 800;
        std::string_view page = bytes;
        if (entry.path().parent_path().filename() == "render" && bytes.size() >= 4) {
            std::memcpy(&width, bytes.data(), 4);
            page.remove_prefix(4);
        }
        for (const std::string_view html : {std::string_view(bytes), page}) {
            if (find_invalid_utf8(html) != std::string_view::npos) continue;
            ++pages;
            EXPECT_EQ(checks::check_document(parse_html(html)), "") << entry.path();
            EXPECT_EQ(checks::check_result_document(render_page(html, width).document), "")
                << entry.path();
            EXPECT_EQ(checks::check_document_room(html, width), "") << entry.path();
            EXPECT_EQ(checks::check_document(parse_html(html, RenderMode::Reading)), "")
                << entry.path();
            EXPECT_EQ(checks::check_result_document(
                          render_page(html, width, {.mode = RenderMode::Reading}).document),
                      "")
                << entry.path();
            EXPECT_EQ(checks::check_document_room(html, width, RenderMode::Reading), "")
                << entry.path();
        }
    }
    EXPECT_GT(pages, 0);
}

}  // namespace
}  // namespace ovix
