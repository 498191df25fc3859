// The text of lines callers hand images' natural sizes over in: what it reads, and that every
// malformed or oversized text is refused with its reason and no sizes.
#include "image_size_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ovix {
namespace {

using Sizes = std::vector<std::pair<std::string, std::pair<float, float>>>;

Sizes listed(const ImageSizes& sizes) {
    Sizes out;
    for (const auto& [src, size] : sizes) out.push_back({src, {size.width, size.height}});
    return out;
}

TEST(ImageSizeLines, ReadsEachLinesSizeBySrcAsWritten) {
    const struct {
        std::string text;
        Sizes sizes;
    } cases[] = {
        {"", {}},
        {"\n\r\n\n", {}},
        {"640 480 a.png", {{"a.png", {640, 480}}}},
        {"640 480 a.png\n", {{"a.png", {640, 480}}}},
        {"640 480 a.png\r\n12.5 7.25 b c.png\n",
         {{"a.png", {640, 480}}, {"b c.png", {12.5f, 7.25f}}}},
        // a failed image, an empty src, and SRC keeping its spaces and characters
        {"0 0 gone.png\n1 2 \n3 4  lead&amp;\xE5\x9B\xBE",
         {{"", {1, 2}}, {" lead&amp;\xE5\x9B\xBE", {3, 4}}, {"gone.png", {0, 0}}}},
        // escapes: a new-line and a backslash; any other backslash stays
        {"1 1 a\\nb\n2 2 c\\\\n\n3 3 d\\e", {{"a\nb", {1, 1}}, {"c\\n", {2, 2}}, {"d\\e", {3, 3}}}},
        // the later line for one SRC wins
        {"1 1 x\n2 3 x", {{"x", {2, 3}}}},
        {"100000 0 big", {{"big", {100000, 0}}}},
    };
    for (const auto& c : cases) {
        const ImageSizesRead read = read_image_size_lines(c.text);
        EXPECT_EQ(read.error, "") << c.text;
        EXPECT_EQ(listed(read.sizes), c.sizes) << c.text;
    }
}

TEST(ImageSizeLines, RefusesMalformedAndOversizedTextsSayingWhy) {
    const std::string long_src(kMostImageSrcBytes + 1, 'a');
    std::string many;
    for (std::size_t i = 0; i <= kMostImageSizeLines; ++i)
        many += "1 1 " + std::to_string(i) + "\n";
    const struct {
        std::string text;
        std::string error_part;
    } cases[] = {
        {"640 480", "line 1: expected \"WIDTH HEIGHT SRC\""},
        {"1 1 ok\n640", "line 2: expected"},
        {"1 1 ok\n\n640x480 a", "line 3: expected"},
        {"-1 4 a", "line 1: WIDTH and HEIGHT must be pixels from 0 to 100000"},
        {"4 -1 a", "WIDTH and HEIGHT"},
        {"100001 4 a", "WIDTH and HEIGHT"},
        {"1e3 4 a", "WIDTH and HEIGHT"},
        {"nan 4 a", "WIDTH and HEIGHT"},
        {"inf 4 a", "WIDTH and HEIGHT"},
        {".5 4 a", "WIDTH and HEIGHT"},
        {"5. 4 a", "WIDTH and HEIGHT"},
        {"1.2.3 4 a", "WIDTH and HEIGHT"},
        {"1  4 a", "WIDTH and HEIGHT"},
        {"0.00000000000000001 4 a", "WIDTH and HEIGHT"},
        {"1 1 " + long_src, "line 1: SRC is longer than 65536 bytes"},
        {many, "more than 10000 images"},
        {"1 1 a\xC3", "not UTF-8 at byte 5"},
        {std::string(kMostImageSizeTextBytes + 1, '\n'), "more than 16 MiB"},
    };
    for (const auto& c : cases) {
        const ImageSizesRead read = read_image_size_lines(c.text);
        EXPECT_NE(read.error.find(c.error_part), std::string::npos)
            << c.text.substr(0, 40) << " -> " << read.error;
        EXPECT_TRUE(read.sizes.empty()) << c.text.substr(0, 40);
    }
}

}  // namespace
}  // namespace ovix
