// Pages built to hurt: each must finish with a valid document (memory and time are the
// sanitizer build's and the benchmark's concern, not asserted here).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "invariants.h"
#include "render_page.h"

namespace ovix {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

void expect_valid(const std::string& html, float width = 800) {
    const std::string result = render_page(html, width).document;
    EXPECT_EQ(checks::check_result_document(result), "");
}

TEST(Pathological, DeepNesting) {
    expect_valid(repeat("<div>", 100000) + "x");
    expect_valid(repeat("<span>", 100000) + "x");
    expect_valid("<style>div div span{color:red} span span{padding:1px}</style>" +
                 repeat("<div><span>", 50000) + "x");
    expect_valid("<style>div{display:flex}</style>" + repeat("<div>a", 20000));
    expect_valid(repeat("<a href=x>", 100000) + "x");
}

TEST(Pathological, HugeTextAndAttributes) {
    expect_valid("<p>" + std::string(10 << 20, 'x'));
    expect_valid("<p " + repeat("a=b ", 100000) + ">x");
}

TEST(Pathological, HugeStyleSheet) {
    std::string sheet = "<style>";
    for (int i = 0; i < 100000; ++i) sheet += ".c" + std::to_string(i) + " p{margin:1px}";
    expect_valid(sheet + "</style><p class=c7>x");
}

TEST(Pathological, UnterminatedCommentAndScriptAtTheStart) {
    const std::string filler = repeat("<div>text</div>", (10 << 20) / 15);
    expect_valid("<!--" + filler);
    expect_valid("<script>" + filler);
}

// Every text command repeats its family: a long one over many words asks for gigabytes,
// and the page gets the error document instead of the document.
TEST(Pathological, OutputAmplification) {
    const std::string page =
        "<p style=\"font-family:" + std::string(100 << 10, 'f') + "\">" + repeat("word ", 12000);
    EXPECT_EQ(render_page(page, 800).document, R"({"ok":false,"err":"页面过大，无法排版"})");
}

TEST(Pathological, ExtremeWidths) {
    const std::string page =
        "<p style='width:50%;margin:auto'>a b c</p><img><div style=display:flex>x</div>";
    for (float width : {0.0f, -5.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 1e30f})
        expect_valid(page, width);
}

TEST(Pathological, ExtremeLengthsInStyles) {
    expect_valid(
        "<div style='width:1e39px;margin:-1e39px;padding:1e38px 1e38px;font-size:1e39px;"
        "line-height:1e39;border:1e38px'>x <img style='width:1e39px;height:-1e39px'></div>");
    expect_valid("<div style='display:flex;gap:1e39px'><p style=flex:1e39>a</p><p>b</p></div>");
}

}  // namespace
}  // namespace ovix
