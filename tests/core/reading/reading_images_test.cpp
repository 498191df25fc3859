// Reading mode's images: the alt text of one that failed to load, block images and
// percentage sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "layout/reading_text.h"
#include "page_edge.h"
#include "reference/reference.h"
#include "render/link_regions.h"
#include "render_page.h"

namespace ovix {
namespace {

using reference::CommandKind;
using reference::DisplayCommand;

// "ok.png" loaded at 200 × 100, "bad.png" failed; others are not known yet.
const ImageSizes kLoaded{{"ok.png", {200, 100}}, {"bad.png", {0, 0}}};

// Every command of a page laid out 400 wide in 10px monospace with 20px lines, one line each:
// "bg x y w h colour", "text x y 'text'", "img x y w h src".
std::vector<std::string> painted(const std::string& body, float width = 400) {
    const std::string html =
        "<style>body{margin:0}</style><div style='font-family:monospace;font-size:10px;line-height:"
        "20px'>" +
        body + "</div>";
    const LaidOutPage laid = lay_out_page(html, width, RenderMode::Reading, nullptr, &kLoaded);
    std::vector<std::string> out;
    for (const DisplayCommand& c :
         reference::build_display_list(laid.page.tree, laid.doc, laid.styles)) {
        char buf[200];
        switch (c.kind) {
            case CommandKind::Bg:
                std::snprintf(buf, sizeof buf, "bg %g %g %g %g #%02x%02x%02x", c.x, c.y, c.w, c.h,
                              c.color.r, c.color.g, c.color.b);
                break;
            case CommandKind::Text:
                std::snprintf(buf, sizeof buf, "text %g %g '%s'", c.x, c.y, c.text.c_str());
                break;
            case CommandKind::Img:
                std::snprintf(buf, sizeof buf, "img %g %g %g %g %s", c.x, c.y, c.w, c.h,
                              c.text.c_str());
                break;
            default:
                std::snprintf(buf, sizeof buf, "other");
                break;
        }
        out.emplace_back(buf);
    }
    return out;
}

using Lines = std::vector<std::string>;

// Monospace advances at 10px, as the face table gives them.
std::string x_of(int chars) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", chars * reading_advance_em('x', ReadingFace::Mono) * 10);
    return buf;
}

TEST(ReadingAltText, FailedImagesShowTheirAltText) {
    struct Case {
        const char* img;
        Lines commands;
    };
    const Case cases[] = {
        // No size: the alt text flows in the line like the text around it.
        {"a<img src=bad.png alt='b c'>d",
         {"text 0 13 'a'", "text " + x_of(1) + " 13 'b c'", "text " + x_of(4) + " 13 'd'"}},
        {"a<img alt='b'>", {"text 0 13 'a'", "text " + x_of(1) + " 13 'b'"}},
        // Empty alt text, or none, and no size: nothing at all.
        {"a<img src=bad.png alt=''>b", {"text 0 13 'a'", "text " + x_of(1) + " 13 'b'"}},
        {"a<img src=bad.png>b", {"text 0 13 'a'", "text " + x_of(1) + " 13 'b'"}},
        // A size: a grey frame with as much of the alt text as fits on its first line, on the
        // baseline like the image; too low a frame shows no text.
        {"<img src=bad.png alt='abcdefgh' width=40 height=30>",
         {"bg 0 0 40 1 #c0c0c0", "bg 39 1 1 28 #c0c0c0", "bg 0 29 40 1 #c0c0c0",
          "bg 0 1 1 28 #c0c0c0", "text 1 14 'abcdef'"}},
        {"<img src=bad.png alt='' style='width:20px;height:8px'>",
         {"bg 0 5 20 1 #c0c0c0", "bg 19 6 1 6 #c0c0c0", "bg 0 12 20 1 #c0c0c0",
          "bg 0 6 1 6 #c0c0c0"}},
        // Loaded and not yet known images draw as before.
        {"<img src=ok.png alt=x>", {"img 0 0 200 100 ok.png"}},
        {"<img src=later.png alt=x width=40 height=30>", {"img 0 0 40 30 later.png"}},
    };
    for (const Case& c : cases) EXPECT_EQ(painted(c.img), c.commands) << c.img;
}

TEST(ReadingAltText, AltTextWrapsAndLinks) {
    const LaidOutPage laid = lay_out_page(
        "<p style='width:60px'><a href=/x><img src=bad.png alt='one two three four'></a>", 800,
        RenderMode::Reading, nullptr, &kLoaded);
    const LinkRegions links = collect_link_regions(laid.page.tree, laid.doc, laid.styles);
    EXPECT_GT(links.size(), 1u);  // a region per line
    for (const char* html : {"<p><img alt='a &amp; b' width=30>", "<p><img alt='x y z'>",
                             "<a href=x><img src=bad.png alt='q'></a>"}) {
        EXPECT_EQ(checks::check_document_room(html, 100, RenderMode::Reading), "") << html;
        EXPECT_EQ(checks::check_document_room(html, 1000, RenderMode::Reading), "") << html;
    }
}

TEST(ReadingImages, BlockImagesAndPercentageWidths) {
    struct Case {
        const char* body;
        Lines commands;
    };
    const Case cases[] = {
        // A block image is drawn, and auto margins centre it.
        {"<img src=ok.png style='display:block'>x", {"img 0 0 200 100 ok.png", "text 0 113 'x'"}},
        {"<img src=ok.png style='display:block;margin:0 auto'>", {"img 100 0 200 100 ok.png"}},
        {"<img src=ok.png style='display:block;padding:5px;border:2px solid red' width=50>",
         {"bg 0 0 64 2 #ff0000", "bg 62 2 2 35 #ff0000", "bg 0 37 64 2 #ff0000",
          "bg 0 2 2 35 #ff0000", "img 7 7 50 25 ok.png"}},
        // Percentages of the containing block, the height keeping the ratio.
        {"<p style='width:300px;margin:0'><img src=ok.png style='width:100%'>",
         {"img 0 0 300 150 ok.png"}},
        {"<p style='width:300px;margin:0'><img src=ok.png style='width:50%;display:block'>",
         {"img 0 0 150 75 ok.png"}},
        {"<p style='width:100px;margin:0'><img src=ok.png style='max-width:100%'>",
         {"img 0 0 100 50 ok.png"}},
        {"<p style='width:100px;margin:0'><img src=ok.png style='max-width:100%;display:block'>",
         {"img 0 0 100 50 ok.png"}},
        // A given height stays, as in browsers, unless CSS makes it auto.
        {"<p style='width:100px;margin:0'><img src=ok.png width=200 height=100 "
         "style='max-width:100%'>",
         {"img 0 0 100 100 ok.png"}},
        {"<p style='width:100px;margin:0'><img src=ok.png width=200 height=100 "
         "style='max-width:100%;height:auto'>",
         {"img 0 0 100 50 ok.png"}},
        // A block image that failed: its frame, or its alt text as a line.
        {"<img src=bad.png alt=ab style='display:block' width=30 height=20>",
         {"bg 0 0 30 1 #c0c0c0", "bg 29 1 1 18 #c0c0c0", "bg 0 19 30 1 #c0c0c0",
          "bg 0 1 1 18 #c0c0c0", "text 1 14 'ab'"}},
        {"<img src=bad.png alt=ab style='display:block'>", {"text 0 13 'ab'"}},
        // An inline image written as inline is still an image.
        {"<img src=ok.png style='display:inline'>", {"img 0 0 200 100 ok.png"}},
    };
    for (const Case& c : cases) EXPECT_EQ(painted(c.body), c.commands) << c.body;
}

}  // namespace
}  // namespace ovix
