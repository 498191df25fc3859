#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "invariants.h"
#include "render_page.h"
#include "result_writer.h"

namespace ovix {
namespace {

const std::string kTooLarge = R"({"ok":false,"err":"页面过大，无法排版"})";

std::string render_with_limit(std::string_view html, float width, std::size_t limit) {
    return render_page(html, width, {nullptr, limit}).document;
}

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
        const std::string full = render_page(c.html, c.width).document;
        ASSERT_NE(full, kTooLarge);
        EXPECT_EQ(render_with_limit(c.html, c.width, full.size() - 1), kTooLarge) << c.html;
        // The bound the limit is checked against stays close to the real length.
        std::size_t fits = full.size() + full.size() / 16 + 16;
        EXPECT_EQ(render_with_limit(c.html, c.width, fits), full) << c.html;
        std::size_t too_small = full.size() - 1;
        while (fits - too_small > 1) {
            const std::size_t mid = too_small + (fits - too_small) / 2;
            const std::string out = render_with_limit(c.html, c.width, mid);
            if (out == full) {
                fits = mid;
            } else {
                EXPECT_EQ(out, kTooLarge) << c.html << " at " << mid;
                too_small = mid;
            }
        }
        EXPECT_EQ(render_with_limit(c.html, c.width, fits), full) << c.html;
        EXPECT_EQ(render_with_limit(c.html, c.width, fits - 1), kTooLarge) << c.html;
        // The streamed form obeys the same limit.
        for (const std::size_t limit : {fits, fits - 1}) {
            std::string streamed;
            const RenderStatus status =
                render_page_to(c.html, c.width, [&](std::string_view block) { streamed += block; },
                               {nullptr, limit});
            EXPECT_EQ(status, limit == fits ? RenderStatus::Ok : RenderStatus::TooLarge);
            EXPECT_EQ(streamed, render_with_limit(c.html, c.width, limit))
                << c.html << " at " << limit;
        }
    }
}

// The writers decide on the room before writing: it must never be below the length.
TEST(ResultByteLimit, DocumentRoomIsNeverBelowTheLength) {
    const std::string escaped = "\"\x01\\";
    const struct {
        std::string html;
        float width;
    } cases[] = {
        {"", 10},
        {"<title>" + escaped + "</title><p>" + escaped + " " + escaped + "</p>", 30},
        {"<style>p{font-family:\"" + std::string(200, 'f') +
             "\";text-decoration:underline;"
             "background:#abc;border:1.5px;border-radius:2px}</style><p>a <b>b</b> c</p>",
         -1e30f},
        {"<p><img src='" + escaped + "'> <a href='" + escaped + "'>" + escaped + "</a></p>", 1e30f},
        {"<div style='display:flex'><p>1e9</p><p style='width:1e20px'>x</p></div>", 320.5f},
        // Escapes in some runs of a many-run text node, runs left of zero, alternating styles.
        {"<p style='margin-left:-33.3px'>plain \"quoted\" words, a tab\there <i>and</i> "
         "<b>bold</b> <i>again</i> \\ end</p><p>" +
             std::string(300, 'w') + " second line</p>",
         61.7f},
        {"<p>x</p>", std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checks::check_document_room(c.html, c.width), "") << c.html;
}

// A page whose document outgrows it beyond the relative cap gets the failure form saying so,
// decided before anything is written; the absolute cap speaks first.
TEST(ResultByteLimit, DocumentsOutOfProportionToThePageAreRefused) {
    std::string words;
    for (int i = 0; i < 2000; ++i) words += "a ";
    const std::string amplifying =
        "<style>p{font-family:\"" + std::string(1000, 'f') + "\"}</style><p>" + words + "</p>";
    const RenderedPage refused = render_page(amplifying, 800);
    EXPECT_EQ(refused.status, RenderStatus::TooLarge);
    EXPECT_EQ(refused.document, error_document(kPageOutOfProportionMessage));
    EXPECT_EQ(render_with_limit(amplifying, 800, 1000), kTooLarge);
    std::string streamed;
    EXPECT_EQ(render_page_to(amplifying, 800, [&](std::string_view b) { streamed += b; }),
              RenderStatus::TooLarge);
    EXPECT_EQ(streamed, refused.document);

    // The same words in a short family stay well within it.
    const std::string plain = "<p>" + words + "</p>";
    const RenderedPage written = render_page(plain, 800);
    EXPECT_EQ(written.status, RenderStatus::Ok);
    EXPECT_GT(written.document.size(), plain.size() * 10);

    EXPECT_EQ(relative_byte_limit(0), std::size_t{1} << 20);
    EXPECT_EQ(relative_byte_limit(1000), 64000 + (std::size_t{1} << 20));
    EXPECT_EQ(relative_byte_limit(SIZE_MAX / 2), SIZE_MAX);
}

TEST(ResultByteLimit, TheErrorDocumentIsTheFailureForm) {
    EXPECT_EQ(error_document(kPageTooLargeMessage), kTooLarge);
}

}  // namespace
}  // namespace ovix
