// Layout cases kept as files: cases/<group>/<name>.html is laid out 800 px wide (or as
// wide as the number after "@" in its name, as in narrow@120.html) and its dump compared with
// <name>.dump. An element with the attribute data-dump narrows the dump to its own box and
// what lies inside it. Run with OVIX_REBASELINE=1 to write the dumps instead of comparing,
// then review the change with git diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/layout/box_dump.h"

namespace ovix {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

float width_of(const fs::path& html) {
    const std::string stem = html.stem().string();
    const std::size_t at = stem.rfind('@');
    return at == std::string::npos ? 800 : std::stof(stem.substr(at + 1));
}

TEST(LayoutCases, DumpsMatchTheirFiles) {
    const char* rebaseline = std::getenv("OVIX_REBASELINE");
    const bool write = rebaseline != nullptr && std::string(rebaseline) == "1";
    std::size_t cases = 0;
    for (const auto& entry : fs::recursive_directory_iterator(OVIX_LAYOUT_CASES_DIR)) {
        if (entry.path().extension() != ".html") continue;
        ++cases;
        const fs::path dump_path = fs::path(entry.path()).replace_extension(".dump");
        const std::string dump =
            box_dump::dump_html_under_test(read_file(entry.path()), width_of(entry.path()));
        if (write) {
            std::ofstream(dump_path, std::ios::binary) << dump;
            continue;
        }
        EXPECT_EQ(dump, read_file(dump_path))
            << fs::relative(entry.path(), OVIX_LAYOUT_CASES_DIR).string();
    }
    EXPECT_GT(cases, 0u) << "no cases under " << OVIX_LAYOUT_CASES_DIR;
}

}  // namespace
}  // namespace ovix
