/*
 * Holds the page renderer to a plainer route to the same bytes. One helper lays a page out, builds
 * its display list and link regions, and writes them with write_result; the tests compare that
 * text with what render_page returns and, for long strings, with the blocks passed to the
 * render_page_to callback. The last test feeds the same values to a RenderResult and to
 * ResultSizeBound, and checks that the predicted size is never below the written length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "reference/reference.h"
#include "render/link_regions.h"
#include "render_page.h"
#include "result_writer.h"

namespace ovix {
namespace {

using reference::build_display_list;
using reference::CommandKind;
using reference::DisplayCommand;
using reference::RenderResult;
using reference::write_result;

// The display list written by write_result, for comparing with the streamed form.
std::string write_through_display_list(const std::string& html, float width) {
    // Kept in a local for the whole function, because doc, styles and page below are references
    // into it.
    const LaidOutPage laid = lay_out_page(html, width);
    const Document& doc = laid.doc;
    const StyleTable& styles = laid.styles;
    const PageLayout& page = laid.page;
    RenderResult result;
    result.title = doc.title;
    result.width = page.width;
    result.height = page.height;
    // Commands and links are both collected from the one laid-out tree, so they describe the same
    // layout.
    result.cmds = build_display_list(page.tree, doc, styles);
    result.links = collect_link_regions(page.tree, doc, styles);
    return write_result(result);
}

// Fractions such as 2.675px and 10.125px make both routes round, and the infinite and NaN widths
// make both handle a viewport that is not finite.
TEST(StreamedDocument, SameBytesAsTheDisplayListWritten) {
    const struct {
        const char* html;
        float width;
    } cases[] = {
        {"", 800},
        {"<title>t\"\x01\\</title><p>a b</p>", 320.5f},
        // Consecutive runs that change style, and different nodes sharing one.
        {"<p>one <b>two</b> <i>three</i> four <span>five</span></p><p>six</p>", 120},
        {"<style>.f{font-family:\"a very long family name, beyond short strings\";"
         "text-decoration:underline;text-align:right;font-size:13.7px}</style>"
         "<div class=f>x <a href='/q?a=\"1\"'>y</a></div><div>z</div><div class=f>w</div>",
         400},
        {"<div style='background:#abc;border:2.675px;border-radius:10.125px;margin:-0.004px'>"
         "<img src='a\tb.png'><img></div><p>tab\there\nnew\x7f line</p>",
         1280.004f},
        {"<div style='width:100000000000px;padding-left:1e10px'>huge</div>", 50},
        {"<p>inf</p>", std::numeric_limits<float>::infinity()},
        {"<p>nan</p>", std::nanf("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render_page(c.html, c.width).document,
                  write_through_display_list(c.html, c.width))
            << c.html;
    }
}

// Strings longer than the writer's staging block, plain and full of escapes, in every
// place a string goes; both the returned and the streamed document must hold them whole.
TEST(StreamedDocument, StringsLongerThanAWriteBlockArriveWhole) {
    const std::string plain(300000, 'x');
    std::string escaped;
    for (int i = 0; i < 60000; ++i) escaped += "a\"\x01";
    const std::string pages[] = {
        "<title>" + escaped + "</title><p>t</p>",
        "<p>" + plain + "</p><p>" + escaped + "</p>",
        "<p>i<img src='" + escaped + "'><img src='" + plain + "'></p>",
        "<a href='" + escaped + "'>one</a> <a href='" + plain + "'>two</a>",
    };
    for (const std::string& html : pages) {
        const std::string whole = render_page(html, 800).document;
        std::string streamed;
        std::size_t blocks = 0;
        // Blocks are joined in the order they arrive; the count shows that the document really
        // came in pieces.
        render_page_to(html, 800, [&](std::string_view block) {
            streamed += block;
            ++blocks;
        });
        EXPECT_EQ(streamed, whole) << html.substr(0, 40);
        EXPECT_GT(blocks, 1u) << html.substr(0, 40);
        // Comparing with the display-list route as well catches a mistake that the returned and
        // streamed forms share.
        EXPECT_EQ(whole, write_through_display_list(html, 800)) << html.substr(0, 40);
    }
}

// The values sit where a length estimate is easily short: 9.999 rounds up to 10, -0.004 keeps its
// sign as "-0", and the largest float has 39 digits, with one more character when negative.
TEST(ResultSizeBound, NeverBelowTheWrittenLength) {
    const float numbers[] = {0,
                             -0.0f,
                             9.999f,
                             -9.996f,
                             99.995f,
                             999999999.0f,
                             -0.004f,
                             1e9f,
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity(),
                             std::nanf(""),
                             1e-40f,
                             8388607.5f};
    for (const float v : numbers) {
        RenderResult r;
        r.title = std::string("\x01\"", 2);
        r.width = v;
        r.height = v;
        DisplayCommand bg;
        bg.kind = CommandKind::Bg;
        bg.x = bg.y = bg.w = bg.h = bg.radius = v;
        // Copying bg carries the test value into every coordinate, and only the kind and the
        // fields special to it are then set.
        DisplayCommand border = bg;
        border.kind = CommandKind::Border;
        border.widths = {v, v, v, v};
        DisplayCommand text = bg;
        text.kind = CommandKind::Text;
        text.size = v;
        text.family = "f\\";
        text.text = "\n\x1f";
        DisplayCommand img = bg;
        img.kind = CommandKind::Img;
        img.text = "\"";
        r.cmds = {bg, border, text, text, img};
        r.links = {{"\b", v, v, v, v}};

        // Mirrors the contents of r call by call, including the text command that appears twice.
        // An item added to one side must be added to the other, or the two sizes describe
        // different documents.
        ResultSizeBound bound;
        bound.begin(r.title, r.width, r.height);
        bound.bg(v, v, v, v, {}, v);
        bound.border(v, v, v, v, {}, border.widths);
        TextPaint t;
        t.x = t.y = t.size = v;
        t.family = text.family;
        t.text = text.text;
        bound.text(t);
        bound.text(t);
        bound.img(v, v, v, v, img.text);
        bound.begin_links();
        bound.link(r.links[0]);
        // A bound may exceed the real length, so this is not an equality.
        EXPECT_GE(bound.bytes(), write_result(r).size()) << v;
    }
}

}  // namespace
}  // namespace ovix
