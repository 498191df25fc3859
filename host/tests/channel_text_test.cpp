/*
 * Tests the two functions that make text fit for the channel: to_valid_utf8 replaces ill-formed
 * bytes, and fit_for_channel does so too and swaps a document over the limit for the failure
 * document.
 */
#include "channel_text.h"

#include <gtest/gtest.h>

#include "result_writer.h"

namespace ovix::host {
namespace {

// Each maximal ill-formed subpart gives one replacement character: `E4 B8` is a proper start cut
// short and gives one, while in `ED A0 80` the second byte cannot follow the first, so it gives
// three.
TEST(ChannelText, IllFormedUtf8BecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string given, expected;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"中文 \xF0\x9F\x98\x80 ok", "中文 \xF0\x9F\x98\x80 ok"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\x80\x80", r + r},     // lone continuation bytes
        {"a\xE4\xB8", "a" + r},  // cut at the end: one for the subpart
        {"\xE4\xB8"
         "x\xE4",
         r + "x" + r},
        {"\xC0\xAF", r + r},                  // overlong lead
        {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
        {"\xED\xA0\x80", r + r + r},          // an encoded surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\xF0\x9F\x98"
         "\xF0\x9F\x98\x80",
         r + "\xF0\x9F\x98\x80"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(to_valid_utf8(c.given), c.expected) << c.given;
}

TEST(ChannelText, DocumentsBeyondTheLimitBecomeTheFailureDocument) {
    const std::string doc = R"({"ok":true,"title":"t"})";
    // The limit is inclusive: a document of exactly that size passes, and one byte less of room
    // refuses it.
    EXPECT_EQ(fit_for_channel(doc, doc.size()), doc);
    EXPECT_EQ(fit_for_channel(doc, doc.size() - 1), error_document("页面过大，无法排版"));
    EXPECT_EQ(fit_for_channel(doc, doc.size() - 1), R"({"ok":false,"err":"页面过大，无法排版"})");
    EXPECT_EQ(fit_for_channel("{\"t\":\"\xFF\"}"), "{\"t\":\"\xEF\xBF\xBD\"}");
    EXPECT_GE(kChannelTextLimit, std::size_t{256} * 1024 * 1024);
}

}  // namespace
}  // namespace ovix::host
