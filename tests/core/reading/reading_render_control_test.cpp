// Reading mode answers to the caller's controls as exact mode does: a set cancel flag and a
// cap the document passes give the failure form with their status.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "render_page.h"
#include "result_writer.h"

namespace ovix {
namespace {

TEST(ReadingRenderControl, CancelAndCapsGiveTheirStatus) {
    const std::string page = "<p>a few words &amp; a <a href=x>link</a></p>";
    std::atomic<bool> cancel{true};
    const RenderedPage cancelled =
        render_page(page, 800, {&cancel, kResultByteLimit, RenderMode::Reading});
    EXPECT_EQ(cancelled.status, RenderStatus::Cancelled);
    EXPECT_EQ(cancelled.document, error_document(kRenderCancelledMessage));

    std::string streamed;
    EXPECT_EQ(render_page_to(page, 800, [&](std::string_view b) { streamed += b; },
                             {&cancel, kResultByteLimit, RenderMode::Reading}),
              RenderStatus::Cancelled);
    EXPECT_EQ(streamed, cancelled.document);

    const RenderedPage too_large = render_page(page, 800, {nullptr, 100, RenderMode::Reading});
    EXPECT_EQ(too_large.status, RenderStatus::TooLarge);
    EXPECT_EQ(too_large.document, error_document(kPageTooLargeMessage));

    cancel = false;
    const RenderedPage written =
        render_page(page, 800, {&cancel, kResultByteLimit, RenderMode::Reading});
    EXPECT_EQ(written.status, RenderStatus::Ok);
    EXPECT_EQ(written.document, render_page(page, 800, {.mode = RenderMode::Reading}).document);
    EXPECT_NE(written.document, render_page(page, 800).document);
}

}  // namespace
}  // namespace ovix
