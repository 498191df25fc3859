// Reading mode's outline (roles the painted text cannot tell, for assistive technology) and its
// forced page breaks, as the result document carries them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "page_edge.h"
#include "render/page_outline.h"
#include "render_page.h"

namespace ovix {
namespace {

// The entries as "role/depth" (with an image's name), joined by spaces.
std::string roles(std::string_view html) {
    const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
    const PageOutline outline = collect_page_outline(laid.page.tree, laid.doc, laid.styles);
    std::string out;
    for (const OutlineEntry& entry : outline.entries) {
        const OutlineItem e = outline_item(laid.page.tree, laid.doc, entry);
        if (!out.empty()) out += ' ';
        out += std::string(e.role) + "/" + std::to_string(e.depth);
        if (!e.name.empty()) out += "=" + std::string(e.name);
    }
    return out;
}

TEST(PageOutline, RolesAndNesting) {
    struct Case {
        const char* html;
        const char* roles;
    };
    const Case cases[] = {
        {"<h1>a</h1><p>b</p><h3>c</h3>", "h1/0 h3/0"},
        {"<ul><li>a<ol><li>b</ol><li>c</ul>", "ul/0 li/1 ol/2 li/3 li/1"},
        {"<blockquote><p>q</p></blockquote><pre>x</pre>", "blockquote/0 pre/0"},
        // Images only with a name; decorative ones (alt="") and unnamed ones are left out.
        {"<p><img src=a alt='A cat'><img src=b alt=''><img src=c></p>", "img/0=A cat"},
        {"<figure><img src=a alt=x><figcaption>c</figcaption></figure>",
         "figure/0 img/1=x figcaption/1"},
        // What is not shown has no entry.
        {"<h2 hidden>a</h2><ul style='display:none'><li>b</ul><h4>c</h4>", "h4/0"},
        {"<div><span>plain</span></div>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(roles(c.html), c.roles) << c.html;
}

TEST(PageOutline, EntriesCoverTheirElementsBoxes) {
    const std::string html =
        test_pages::at_page_edge("<h1 style='margin:10px 0;padding:5px'>T</h1>");
    const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
    const PageOutline outline = collect_page_outline(laid.page.tree, laid.doc, laid.styles);
    ASSERT_EQ(outline.entries.size(), 1u);
    const OutlineItem h = outline_item(laid.page.tree, laid.doc, outline.entries[0]);
    for (const LayoutBox& b : laid.page.tree.boxes) {
        if (b.kind == BoxKind::Line) {
            EXPECT_GE(b.y, h.y);
            EXPECT_LE(b.y + b.h, h.y + h.h);
        }
    }
    EXPECT_EQ(h.w, 800);
}

TEST(PageOutline, ForcedPageBreaks) {
    struct Case {
        const char* html;
        std::vector<float> breaks;
    };
    const Case cases[] = {
        {"<p style='margin:0;height:100px'>a</p><p style='margin:0;page-break-before:always'>b</p>",
         {100}},
        {"<div style='height:40px;break-after:page'>a</div><div style='height:10px'>b</div>", {40}},
        // Each form that forces a break; avoid and auto do not.
        {"<div style='height:10px'></div><div style='break-before:left;height:10px'></div>"
         "<div style='break-before:right;height:10px'></div>"
         "<div style='page-break-before:avoid;height:10px'></div>"
         "<div style='break-before:auto;height:10px'></div>",
         {10, 20}},
        // Nothing to break above the first box; a break after and one before at the same place
        // are one.
        {"<div style='break-before:page;height:5px;break-after:page'></div>"
         "<div style='break-before:page'>x</div>",
         {5}},
    };
    for (const Case& c : cases) {
        const std::string html = test_pages::at_page_edge(c.html);
        const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
        EXPECT_EQ(collect_page_outline(laid.page.tree, laid.doc, laid.styles).breaks, c.breaks)
            << c.html;
    }
}

TEST(PageOutline, InTheResultDocumentOfReadingModeOnly) {
    const std::string html =
        "<h2>Ti\"tle</h2><p><img src=a alt='Say \"hi\"'></p>"
        "<p style='page-break-after:always'>x</p><p>y</p>";
    const std::string reading = render_page(html, 800, {.mode = RenderMode::Reading}).document;
    EXPECT_NE(reading.find(R"("a11y":[{"role":"h2","depth":0,)"), std::string::npos) << reading;
    EXPECT_NE(reading.find(R"("name":"Say \"hi\""}],"breaks":[)"), std::string::npos) << reading;
    EXPECT_EQ(reading.substr(reading.size() - 2), "]}");
    EXPECT_EQ(checks::check_document_room(html, 800, RenderMode::Reading), "");
    const std::string exact = render_page(html, 800).document;
    EXPECT_EQ(exact.find("a11y"), std::string::npos);
    EXPECT_EQ(exact.find("breaks"), std::string::npos);
}

}  // namespace
}  // namespace ovix
