#include <gtest/gtest.h>

#include <string>

#include "render_page.h"
#include "result_writer.h"

namespace ovix {
namespace {

const std::string kTooLarge = R"({"ok":false,"err":"页面过大，无法排版"})";

// The smallest limit that still writes the page, found by bisection; every limit
// below it gives the error document.
TEST(ResultByteLimit, PagesUpToTheLimitAreWrittenWholeAndLargerOnesGetTheErrorDocument) {
    const struct {
        const char* html;
        float width;
    } cases[] = {
        {"<p>a b c d e f g h i j k l m n o p q r s t u v w x y z</p>", 90.5f},
        {"<style>p{font-family:\"a \\\"long\\\" family\";background:#abc;border:1.5px}</style>"
         "<p>one <a href='/x?q=\"\\n\"'>two</a> <img src='i.png'> -0.004</p>",
         300},
        {"<div style='margin:-3px;width:1e10px'><b>x</b> <i>y</i></div>", 1280.004f},
        {"", 10},
    };
    for (const auto& c : cases) {
        const std::string full = render_page(c.html, c.width);
        ASSERT_NE(full, kTooLarge);
        EXPECT_EQ(render_page(c.html, c.width, full.size() - 1), kTooLarge) << c.html;
        // The bound the limit is checked against stays close to the real length.
        std::size_t fits = full.size() + full.size() / 16 + 16;
        EXPECT_EQ(render_page(c.html, c.width, fits), full) << c.html;
        std::size_t too_small = full.size() - 1;
        while (fits - too_small > 1) {
            const std::size_t mid = too_small + (fits - too_small) / 2;
            const std::string out = render_page(c.html, c.width, mid);
            if (out == full) {
                fits = mid;
            } else {
                EXPECT_EQ(out, kTooLarge) << c.html << " at " << mid;
                too_small = mid;
            }
        }
        EXPECT_EQ(render_page(c.html, c.width, fits), full) << c.html;
        EXPECT_EQ(render_page(c.html, c.width, fits - 1), kTooLarge) << c.html;
        // The streamed form obeys the same limit.
        for (const std::size_t limit : {fits, fits - 1}) {
            std::string streamed;
            render_page_to(
                c.html, c.width, [&](std::string_view block) { streamed += block; }, limit);
            EXPECT_EQ(streamed, render_page(c.html, c.width, limit)) << c.html << " at " << limit;
        }
    }
}

TEST(ResultByteLimit, TheErrorDocumentIsTheFailureForm) {
    EXPECT_EQ(error_document(kPageTooLargeMessage), kTooLarge);
}

}  // namespace
}  // namespace ovix
