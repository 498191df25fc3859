// Packed render results unpack to the same text, and damaged packs are refused.
#include <gtest/gtest.h>

#include <string>

#include "packed_text.h"

namespace ovix::host {
namespace {

std::string large_document() {
    std::string text = R"({"ok":true,"cmds":[)";
    // Grows past 3 MiB. The changing numbers keep the lines from being identical, while the
    // repeated keys leave plenty to compress.
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += R"({"op":"text","x":)" + std::to_string(i % 977) + R"(,"t":"澄屿 run )" +
                std::to_string(i) + "\"},";
    return text + "]}";
}

TEST(PackedText, UnpacksToTheSameText) {
    const std::string large = large_document();
    for (const std::string& text :
         {std::string(), std::string("{\"ok\":true}"), std::string("\0\xff\x01", 3), large}) {
        const std::string packed = pack_text(text);
        ASSERT_GE(packed.size(), 4u);
        // A pack begins with the text's length in four bytes, lowest first: 11 is stored as 11, 0,
        // 0, 0. The casts keep bytes above 127 from turning negative.
        const auto size = static_cast<unsigned char>(packed[0]) |
                          static_cast<unsigned char>(packed[1]) << 8 |
                          static_cast<unsigned char>(packed[2]) << 16 |
                          static_cast<unsigned>(static_cast<unsigned char>(packed[3])) << 24;
        EXPECT_EQ(size, text.size());
        EXPECT_EQ(unpack_text(packed), text) << text.size();
    }
    EXPECT_LT(pack_text(large).size(), large.size() / 4);
}

TEST(PackedText, DamagedPacksGiveNothing) {
    const std::string packed = pack_text(large_document());
    std::string longer = packed;
    // The stored length no longer agrees with the data behind it, which has to be noticed even
    // though that data is intact.
    longer[0] = static_cast<char>(longer[0] + 1);
    for (const std::string& bad :
         {std::string("abc"), packed.substr(0, packed.size() / 2), longer}) {
        // Empty text is also what a valid pack of nothing gives, so the result alone does not tell
        // damage from emptiness.
        EXPECT_EQ(unpack_text(bad), "");
    }
}

}  // namespace
}  // namespace ovix::host
