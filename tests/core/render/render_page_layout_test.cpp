/*
 * Renders small HTML pages with render_page and compares the resulting JSON with a stored string.
 * The comparison is exact, so key order, number formatting and colour notation count as much as
 * the geometry. A change in default styles, font factors or paint order therefore shows up here as
 * well, often in several cases at once.
 */
#include <gtest/gtest.h>

#include "render_page.h"

namespace ovix {
namespace {

// Whole pages through parser, cascade, layout and paint, pinned on the wire.
TEST(RenderPageLayout, WireFormOfSmallPages) {
    struct Case {
        // Printed when a case fails, since the documents themselves are hard to tell apart.
        const char* name;
        // Page width in pixels; it returns as the width field of the document and bounds centring
        // and wrapping.
        float width;
        const char* html;
        const char* expected;
    };
    // Vertical sums explain most numbers. The first page is 16 + 22.4 + 16 = 54.4 high, with its
    // baseline at 16 + 12.8 = 28.8. In the second, the HTML comment takes a 22.4 line of its own,
    // so the next block starts at 8 + 22.4 + 22.4 = 52.8. In the third, margins add up instead of
    // collapsing, and the image without source paints nothing but adds 90 to the height. In the
    // flex row, the short item is centred in 60: 10 + (60 - 22.4) / 2 + 12.8 = 41.6.
    const Case cases[] =
        {
            {"a paragraph of three fragments", 300, R"(<p>a b</p>)",
             R"({"ok":true,"title":"","width":300,"height":54.4,"cmds":[{"op":"text","x":0,"y":28.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"a","dec":false,"al":0},{"op":"text","x":8.96,"y":28.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":" ","dec":false,"al":0},{"op":"text","x":14.08,"y":28.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"b","dec":false,"al":0}],"links":[]})"},
            {"body background, comment line, background then border", 200,
             R"(<style>body{background:#102030;margin:8px}</style><div>x</div><!-- c --><div style="border:1px;border-color:#00ff00;background:#fff">y</div>)",
             R"({"ok":true,"title":"","width":200,"height":85.2,"cmds":[{"op":"bg","x":8,"y":8,"w":200,"h":85.2,"c":"#102030","r":0},{"op":"text","x":8,"y":20.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"x","dec":false,"al":0},{"op":"bg","x":8,"y":52.8,"w":184,"h":24.4,"c":"#ffffff","r":0},{"op":"border","x":8,"y":52.8,"w":184,"h":24.4,"c":"#00ff00","t":1,"r":1,"b":1,"l":1},{"op":"text","x":9,"y":66.6,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"y","dec":false,"al":0}],"links":[]})"},
            {"centred heading, link text, image without source", 300,
             R"(<h1 style="text-align:center">Title</h1><p>Go <a href="/a"><b>bold</b> <img src="x.png"></a></p><img>)",
             R"({"ok":true,"title":"","width":300,"height":231.2,"cmds":[{"op":"text","x":105.2,"y":46.6,"s":32,"c":"#181a20","w":700,"fam":"system-ui","t":"Title","dec":false,"al":1},{"op":"text","x":0,"y":115.6,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"Go","dec":false,"al":0},{"op":"text","x":17.92,"y":115.6,"s":16,"c":"#1a50ff","w":700,"fam":"system-ui","t":"bold","dec":false,"al":0}],"links":[{"x":17.92,"y":102.8,"w":35.84,"h":16,"href":"/a"}]})"},
            {"two links on two lines, anchor without href", 100,
             R"(<div style="width:60px"><a href="/one">aaaaa</a> <a href="/two">bb</a></div><a>no</a>)", R"({"ok":true,"title":"","width":100,"height":67.2,"cmds":[{"op":"text","x":0,"y":12.8,"s":16,"c":"#1a50ff","w":400,"fam":"system-ui","t":"aaaaa","dec":true,"al":0},{"op":"text","x":0,"y":35.2,"s":16,"c":"#1a50ff","w":400,"fam":"system-ui","t":"bb","dec":true,"al":0},{"op":"text","x":0,"y":57.6,"s":16,"c":"#1a50ff","w":400,"fam":"system-ui","t":"no","dec":true,"al":0}],"links":[{"x":0,"y":0,"w":44.8,"h":16,"href":"/one"},{"x":0,"y":22.4,"w":17.92,"h":16,"href":"/two"}]})"},
            {"flex row centred vertically", 400,
             R"(<style>.row{display:flex;align-items:center;padding:10px}</style><div class="row"><div style="width:100px;height:50px;min-height:60px">tall</div><div style="flex:1">s</div></div>)",
             R"({"ok":true,"title":"","width":400,"height":80,"cmds":[{"op":"text","x":10,"y":22.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"tall","dec":false,"al":0},{"op":"text","x":110,"y":41.6,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"s","dec":false,"al":0}],"links":[]})"},
            {"flex row justified to the centre with a comment item", 600,
             R"(<div style="display:flex;justify-content:center;column-gap:10px"><div style="width:100px">a</div><!----><div style="width:50px;background:#00f">b</div></div>)",
             R"({"ok":true,"title":"","width":600,"height":22.4,"cmds":[{"op":"text","x":215,"y":12.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"a","dec":false,"al":0},{"op":"bg","x":335,"y":0,"w":50,"h":22.4,"c":"#0000ff","r":0},{"op":"text","x":335,"y":12.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"b","dec":false,"al":0}],"links":[]})"},
            {"image with source on the line top", 500,
             R"(<p style="margin:0">pic <img src="cat.png" style="width:200px"> end</p>)",
             R"({"ok":true,"title":"","width":500,"height":90,"cmds":[{"op":"text","x":0,"y":12.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"pic","dec":false,"al":0},{"op":"text","x":226.88,"y":12.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":" ","dec":false,"al":0},{"op":"text","x":232,"y":12.8,"s":16,"c":"#181a20","w":400,"fam":"system-ui","t":"end","dec":false,"al":0},{"op":"img","x":26.88,"y":0,"w":200,"h":90,"src":"cat.png"}],"links":[]})"},
        };
    // In the justified row the comment is an item of zero width with a gap on either side: 100 +
    // 10 + 0 + 10 + 50 = 170, so the items start at (600 - 170) / 2 = 215 and the last one at 335.
    // In the image page the picture sits at the top of its line, and its command follows the text
    // to its right.
    for (const Case& c : cases) {
        EXPECT_EQ(render_page(c.html, c.width).document, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace ovix
