/*
 * Pins the exact text of result documents, from single numbers, colours and strings up to a whole
 * page. The number and colour tests run a ResultWriter through its shortest sequence, begin,
 * optional commands, begin_links, finish, and cut the value out of the finished document. The
 * string and error tests call their functions directly. The last tests fill a RenderResult and
 * compare everything write_result returns, so key order and punctuation count too.
 */
#include "result_writer.h"
#include "reference/reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovix {
namespace {

using reference::CommandKind;
using reference::DisplayCommand;
using reference::RenderResult;
using reference::write_result;

// The text between `before` and the next `after` in `doc`.
std::string between(const std::string& doc, std::string_view before, std::string_view after) {
    // Both markers must occur in the document, as a failed search is not handled. The search for
    // `after` starts behind `before`, which lets a marker as common as a single quote character
    // end the value.
    const std::size_t start = doc.find(before) + before.size();
    return doc.substr(start, doc.find(after, start) - start);
}

// A number as the writer writes it: the width of an empty document.
std::string written_number(float value) {
    // begin_links is called although there are no links, before finish closes the document.
    ResultWriter w(1024);
    w.begin("", value, 0);
    w.begin_links();
    return between(w.finish(), ",\"width\":", ",\"height\":");
}

// A colour as the writer writes it: the fill of a bg command.
std::string written_color(Color color) {
    ResultWriter w(1024);
    w.begin("", 0, 0);
    w.bg(0, 0, 0, 0, color, 0);
    w.begin_links();
    return between(w.finish(), ",\"c\":\"", "\"");
}

// Trailing zeros go, so 3.999 rounds to 4.00 and is written "4". Negative zero itself gives "0",
// but a nonzero negative that rounds away gives "-0". The value 999999936 is the largest float
// below 1e9, so both sides of that power of ten are covered.
TEST(NumberRule, WritesIntegersPlainAndFractionsWithTwoRoundedDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {300, "300"},
        {-12, "-12"},
        {0, "0"},
        {-0.0f, "0"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {3.999f, "4"},
        {2.675f, "2.67"},    // stored just below 2.675
        {10.125f, "10.12"},  // exact tie: even digit
        {10.375f, "10.38"},  // exact tie: even digit
        {0.015f, "0.01"},    // stored just below the tie
        {-0.004f, "-0"},     // a negative value that rounds to zero keeps its sign
        {1e10f, "10000000000"},
        {999999936.0f, "999999936"},
        {1e9f, "1000000000"},
        {-1e9f, "-1000000000"},
        {22.4f, "22.4"},
        {94.72f, "94.72"},
        {15.9996f, "16"},
        {1280.004f, "1280"},
        {320.5f, "320.5"},
        {1e-40f, "0"},  // subnormal
        {-1e-40f, "-0"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
    };
    for (const auto& c : cases) EXPECT_EQ(written_number(c.value), c.text) << c.value;
}

// JSON has no token for infinity or NaN: infinities become the largest finite float with their
// sign, and NaN becomes 0.
TEST(NumberRule, NonFiniteValuesStayValidJson) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(written_number(inf), "340282346638528859811704183484516925440");
    EXPECT_EQ(written_number(-inf), "-340282346638528859811704183484516925440");
    EXPECT_EQ(written_number(std::nanf("")), "0");
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters) {
    const struct {
        std::string text;
        const char* json;
    } cases[] = {
        {"", R"("")"},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"l\nr\rt\tb\bf\f", R"("l\nr\rt\tb\bf\f")"},
        {std::string("\x1b\x01", 2) + std::string(1, '\0'), R"("\u001b\u0001\u0000")"},
        {"a/b", R"("a/b")"},
        {"\x7f", "\"\x7f\""},
        {"中文\u2028\u2029", "\"中文\u2028\u2029\""},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json);
}

// Each channel takes two digits, padded with zero: 24, 26, 32 are 18, 1a, 20 in hex.
TEST(ColorRule, LowerCaseHexWithoutAlpha) {
    EXPECT_EQ(written_color({24, 26, 32}), "#181a20");
    EXPECT_EQ(written_color({255, 0, 0}), "#ff0000");
    EXPECT_EQ(written_color({0, 0, 0}), "#000000");
}

TEST(ErrorDocument, WrapsTheMessage) {
    EXPECT_EQ(error_document("坏 \"x\"\n"), R"({"ok":false,"err":"坏 \"x\"\n"})");
}

// The same key means different things by kind: "w" is a width for bg, border and img but the
// weight for text, and "t" is the top edge for border but the string for text. An img command
// carries its source in the text field.
TEST(WriteResult, EveryKindInItsFixedKeyOrder) {
    RenderResult r;
    r.title = "T\"";
    r.width = 800;
    r.height = 22.4f;
    DisplayCommand bg;
    bg.kind = CommandKind::Bg;
    bg.x = 8;
    bg.y = 8;
    bg.w = 784;
    bg.h = 10.5f;
    bg.color = {255, 0, 0};
    bg.radius = 6;
    DisplayCommand border;
    border.kind = CommandKind::Border;
    border.w = 10;
    border.h = 20;
    border.color = {210, 210, 215};
    // Four different widths, so that two swapped edges would show in the t, r, b, l keys.
    border.widths = {1, 2, 3, 4};
    DisplayCommand text;
    text.kind = CommandKind::Text;
    text.x = 1.5f;
    text.y = 12.8f;
    text.size = 16;
    text.color = {24, 26, 32};
    text.weight = 700;
    text.family = "system-ui";
    text.text = "a/b";
    text.underline = true;
    text.align = 1;
    DisplayCommand img;
    img.kind = CommandKind::Img;
    img.w = 120;
    img.h = 90;
    img.text = "x.png";
    r.cmds = {bg, border, text, img};
    // The href comes first in the initialiser but last in the written object, and its '&' is left
    // as it is.
    r.links = {{"/a?b=1&c", 0, 1, 2, 3}, {"#", 4, 5, 6, 7}};
    EXPECT_EQ(
        write_result(r),
        R"({"ok":true,"title":"T\"","width":800,"height":22.4,"cmds":[)"
        R"({"op":"bg","x":8,"y":8,"w":784,"h":10.5,"c":"#ff0000","r":6},)"
        R"({"op":"border","x":0,"y":0,"w":10,"h":20,"c":"#d2d2d7","t":1,"r":2,"b":3,"l":4},)"
        R"({"op":"text","x":1.5,"y":12.8,"s":16,"c":"#181a20","w":700,"fam":"system-ui","t":"a/b","dec":true,"al":1},)"
        R"({"op":"img","x":0,"y":0,"w":120,"h":90,"src":"x.png"}],"links":[)"
        R"({"x":0,"y":1,"w":2,"h":3,"href":"/a?b=1&c"},{"x":4,"y":5,"w":6,"h":7,"href":"#"}]})");
}

TEST(WriteResult, EmptyListsHaveNoTrailingCommas) {
    RenderResult r;
    r.width = 50;
    EXPECT_EQ(write_result(r),
              R"({"ok":true,"title":"","width":50,"height":0,"cmds":[],"links":[]})");
}

}  // namespace
}  // namespace ovix
