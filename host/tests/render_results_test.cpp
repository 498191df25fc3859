// Kept render results: each is handed out once under its own name, and only the newest stay.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render_results.h"

namespace ovix::host {
namespace {

// Exercises a store of limited size that trades each kept text for a random-looking name of 32
// lower-case hex digits. Taking by name removes the text, so a second take yields nothing, as does
// an unknown or path-like name. Texts may be taken in a different order than they were kept.
TEST(RenderResults, EachDocumentOnceUnderItsOwnName) {
    RenderResults results(2);
    const std::string a = results.keep("first");
    const std::string b = results.keep("second");
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
    EXPECT_EQ(results.take(b), "second");
    EXPECT_EQ(results.take(b), std::nullopt);
    EXPECT_EQ(results.take(a), "first");
    for (const char* wrong : {"", "0", "../index.html", "ffffffffffffffffffffffffffffffff"}) {
        EXPECT_EQ(results.take(wrong), std::nullopt) << wrong;
    }
}

// With room for two, the third keep drops "a"; taking "c" first leaves "b" available.
TEST(RenderResults, OnlyTheNewestAreKept) {
    RenderResults results(2);
    const std::string a = results.keep("a");
    const std::string b = results.keep("b");
    const std::string c = results.keep("c");
    EXPECT_EQ(results.take(a), std::nullopt);
    EXPECT_EQ(results.take(c), "c");
    EXPECT_EQ(results.take(b), "b");
}

// Equal texts and room for one mean a name must differ even from those already dropped; a repeat
// would leave the set below 200.
TEST(RenderResults, NamesDoNotRepeat) {
    RenderResults results(1);
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) names.insert(results.keep(""));
    EXPECT_EQ(names.size(), 200u);
}

TEST(RenderResults, AddressIsOnTheProgramsOrigin) {
    EXPECT_EQ(render_result_address("0123"), "ovix://app/render-result/0123");
}

}  // namespace
}  // namespace ovix::host
