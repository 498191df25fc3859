// Reading mode's tables: the HTML table elements and the CSS table displays laid out with the
// automatic table layout browsers use, as box rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "reference/reference.h"
#include "render_page.h"

namespace ovix {
namespace {

// The boxes of the elements with the given tags, one line each: "tag x y w h", numbers
// rounded to hundredths.
std::vector<std::string> element_boxes(std::string_view html, float width,
                                       std::initializer_list<std::string_view> tags) {
    const LaidOutPage laid = lay_out_page(html, width, RenderMode::Reading);
    std::vector<std::string> out;
    for (const LayoutBox& b : laid.page.tree.boxes) {
        if (b.kind != BoxKind::Block || b.node == kNoNode) continue;
        const std::string_view tag = tag_name(laid.doc, b.node);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) continue;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%.*s %g %g %g %g", static_cast<int>(tag.size()), tag.data(),
                      std::round(b.x * 100) / 100, std::round(b.y * 100) / 100,
                      std::round(b.w * 100) / 100, std::round(b.h * 100) / 100);
        out.emplace_back(buf);
    }
    return out;
}

// The page's style for the cases measured against Chromium: the reading faces and a line
// height Chromium and the engine agree on.
constexpr std::string_view kPage =
    "<!DOCTYPE html><style>body{margin:0;line-height:20px;font-family:sans-serif}</style>";

struct TableCase {
    const char* what;
    const char* body;
    float width;
    std::vector<std::string> boxes;
};

void expect_tables(const std::vector<TableCase>& cases,
                   std::initializer_list<std::string_view> tags) {
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(element_boxes(std::string(kPage) + c.body, c.width, tags), c.boxes);
    }
}

// Cases whose numbers Chromium gives within a tenth of a pixel (its layout units are 1/64 px),
// read with getBoundingClientRect in the same faces; so do the other tests' unless they say
// otherwise. Chromium adds the tbody the parser makes, which has no box here.
TEST(ReadingTables, CellsWhereChromiumPutsThem) {
    expect_tables(
        {
            {"border=1: an outset table border, inset cell borders, 2px spacing, 1px padding",
             "<table border=1><tr><th>名次</th><th>省份</th><th>GDP</th></tr>"
             "<tr><td>1</td><td>广东省</td><td>135,673</td></tr></table>",
             300,
             {"table 0 0 159.84 56", "tr 3 3 153.84 24", "th 3 3 36 24", "th 41 3 52 24",
              "th 95 3 61.84 24", "tr 3 29 153.84 24", "td 3 29 36 24", "td 41 29 52 24",
              "td 95 29 61.84 24"}},
            {"width=100%, cellpadding, no spacing; colspan and rowspan",
             "<table width=\"100%\" cellpadding=5 cellspacing=0 border=0><tr><td>Name</td>"
             "<td>A much longer description of the thing</td><td>3</td></tr>"
             "<tr><td colspan=2>spanning two columns here</td><td rowspan=2>tall</td></tr>"
             "<tr><td>x</td><td>y</td></tr></table>",
             300,
             {"table 0 0 300 110", "tr 0 0 300 50", "td 0 0 52.68 50", "td 52.68 0 216.87 50",
              "td 269.55 0 30.45 50", "tr 0 50 300 30", "td 0 50 269.55 30",
              "td 269.55 50 30.45 60", "tr 0 80 300 30", "td 0 80 52.68 30",
              "td 52.68 80 216.87 30"}},
            {"a table width, a fixed cell, a percentage cell",
             "<table style=\"width:400px\"><tr><td style=\"width:100px\">fixed</td>"
             "<td>auto one</td><td style=\"width:20%\">pct</td></tr></table>",
             500,
             {"table 0 0 400 26", "tr 2 2 396 22", "td 2 2 102 22", "td 106 2 211.6 22",
              "td 319.6 2 78.4 22"}},
            {"long texts share the room by their widths",
             "<table border=1><tr><td>Lorem ipsum dolor sit amet consectetur adipiscing elit "
             "sed do eiusmod tempor</td><td>Ut enim ad minim veniam quis nostrud exercitation "
             "ullamco laboris nisi ut aliquip</td><td>short</td></tr></table>",
             300,
             {"table 0 0 300 130", "tr 3 3 294 124", "td 3 3 125.04 124", "td 130.04 3 125.39 124",
              "td 257.43 3 39.57 124"}},
        },
        {"table", "tr", "td", "th"});
}

TEST(ReadingTables, CaptionsGroupsAndNestedTables) {
    expect_tables(
        {
            {"the caption above the table, header and body groups, a table in a cell",
             "<table border=1><caption>表格标题 caption</caption><thead><tr><th>H1</th>"
             "<th>H2</th></tr></thead><tbody><tr><td>one</td><td><table border=1><tr>"
             "<td>in</td><td>ner</td></tr></table></td></tr></tbody></table>",
             300,
             {"table 0 40 94.27 66", "caption 0 0 94.27 40", "thead 3 43 88.27 24",
              "tr 3 43 88.27 24", "th 3 43 30.7 24", "th 35.7 43 55.58 24", "tbody 3 69 88.27 34",
              "tr 3 69 88.27 34", "td 3 69 30.7 34", "td 35.7 69 55.58 34",
              "table 37.7 71 51.58 30", "tr 40.7 74 45.58 24", "td 40.7 74 16.45 24",
              "td 59.15 74 27.13 24"}},
            {"a footer group goes last and a header group first, whatever their order",
             "<table cellspacing=0 cellpadding=0><tfoot><tr><td>f</td></tr></tfoot>"
             "<tbody><tr><td>b</td></tr></tbody><thead><tr><td>h</td></tr></thead></table>",
             300,
             {"table 0 0 8.9 60", "thead 0 0 8.9 20", "tr 0 0 8.9 20", "td 0 0 8.9 20",
              "tbody 0 20 8.9 20", "tr 0 20 8.9 20", "td 0 20 8.9 20", "tfoot 0 40 8.9 20",
              "tr 0 40 8.9 20", "td 0 40 8.9 20"}},
        },
        {"table", "caption", "thead", "tbody", "tfoot", "tr", "td", "th"});
}

TEST(ReadingTables, AnonymousTablesAndRows) {
    expect_tables(
        {
            {"cells without a row or table sit side by side; blank text between them is "
             "skipped (Chromium kerns \"cell A\" 0.9px narrower)",
             "<div style=\"display:table-cell;padding:3px\">cell A</div>\n "
             "<div style=\"display:table-cell\">cell B</div><p style=\"margin:0\">after</p>",
             300,
             {"div 0 0 45.13 26", "div 45.13 0 39.13 26", "p 0 26 300 20"}},
            {"cells straight in a table get a row; a CSS row of CSS cells",
             "<table cellspacing=0 cellpadding=0><td>a</td><td>b</td></table>"
             "<div style=\"display:table-row\"><span style=\"display:table-cell\">c</span>"
             "<span style=\"display:table-cell\">d</span></div>",
             300,
             {"table 0 0 17.8 20", "td 0 0 8.9 20", "td 8.9 0 8.9 20", "div 0 20 16.9 20",
              "span 0 20 8 20", "span 8 20 8.9 20"}},
            {"a caption alone is as narrow as its longest word, as in Chromium",
             "<div style=\"display:table-caption\">A lone caption of words</div>",
             300,
             {"div 0 0 51.59 80"}},
        },
        {"table", "tr", "td", "div", "span", "p"});
}

TEST(ReadingTables, VerticalAlignInCells) {
    expect_tables(
        {
            {"a 60px cell: top, middle (the default) and bottom; the cells' lines move",
             "<table cellspacing=0 cellpadding=0><tr><td style=\"height:60px;"
             "vertical-align:top\"><p style=\"margin:0\">top</p></td><td><p style=\"margin:0\">"
             "mid</p></td><td valign=bottom><p style=\"margin:0\">bot</p></td></tr></table>",
             300,
             {"td 0 0 22.24 60", "p 0 0 22.24 20", "td 22.24 0 25.78 60", "p 22.24 20 25.78 20",
              "td 48.02 0 22.24 60", "p 48.02 40 22.24 20"}},
        },
        {"td", "p"});
}

TEST(ReadingTables, CollapsedBordersAreSharedAndTheWiderWins) {
    // Chromium's cell rectangles run from line centre to line centre (0.5px further in for
    // 1px lines); the engine's include the whole line, each cell drawing its own border over
    // its neighbour's: 1px lines stay 1px, and the 3px border covers the 1px one beside it.
    // The second table is Chromium's within 1px per line, not per cell.
    expect_tables(
        {
            {"1px borders all round: one line between cells",
             "<table style=\"border-collapse:collapse\"><tr><td style=\"border:1px solid;"
             "padding:4px\">a</td><td style=\"border:1px solid;padding:4px\">b</td></tr>"
             "</table>",
             300,
             {"table 0 0 36.8 30", "td 0 0 18.9 30", "td 17.9 0 18.9 30"}},
            {"a 3px border beside 1px ones",
             "<table style=\"border-collapse:collapse\"><tr><td style=\"border:1px solid #000;"
             "padding:4px\">a</td><td style=\"border:3px solid red;padding:4px\">bbbb</td>"
             "</tr><tr><td style=\"border:1px solid #000;padding:4px\">ccc</td>"
             "<td style=\"border:1px solid #000;padding:4px\">d</td></tr></table>",
             300,
             {"table 0 0 80.59 61", "td 0 0 34 34", "td 31 0 49.59 34", "td 0 31 34 30",
              "td 31 31 49.59 30"}},
        },
        {"table", "td"});
}

TEST(ReadingTables, WideTablesOverflowThePage) {
    // Unbreakable content wider than the page: the table keeps its columns' least widths.
    expect_tables(
        {
            {"two long words in a 100px page",
             "<table cellspacing=0 cellpadding=0><tr><td>Supercalifragilistic</td>"
             "<td>Antidisestablishmentarianism</td></tr></table>",
             100,
             {"table 0 0 336.14 20", "td 0 0 128.94 20", "td 128.94 0 207.2 20"}},
        },
        {"table", "td"});
}

// The background and border commands, one line each: "bg x y w h colour".
std::vector<std::string> painted_boxes(std::string_view html, float width) {
    const LaidOutPage laid = lay_out_page(html, width, RenderMode::Reading);
    std::vector<std::string> out;
    for (const reference::DisplayCommand& c :
         reference::build_display_list(laid.page.tree, laid.doc, laid.styles)) {
        if (c.kind != reference::CommandKind::Bg && c.kind != reference::CommandKind::Border)
            continue;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %g %g %g %g #%02x%02x%02x",
                      c.kind == reference::CommandKind::Bg ? "bg" : "border", c.x, c.y, c.w, c.h,
                      c.color.r, c.color.g, c.color.b);
        out.emplace_back(buf);
    }
    return out;
}

TEST(ReadingTables, TablesRowsAndCellsPaintTheirBackgroundsThenBorders) {
    // border=2: the table's grey 2px border, each cell's 1px (one outline half a pixel
    // inside); the row's background under its cells, a cell's own over it.
    EXPECT_EQ(
        painted_boxes(std::string(kPage) +
                          "<table border=2 cellspacing=0 cellpadding=0 bgcolor=#eeeeee><tr "
                          "bgcolor=yellow><td>a</td><td style='background:red'>b</td></tr></table>",
                      300),
        (std::vector<std::string>{
            "bg 0 0 25.7969 26 #eeeeee", "bg 0 0 25.7969 2 #808080", "bg 23.7969 2 2 22 #808080",
            "bg 0 24 25.7969 2 #808080", "bg 0 2 2 22 #808080", "bg 2 2 21.7969 22 #ffff00",
            "border 2.5 2.5 9.89844 21 #808080", "bg 12.8984 2 10.8984 22 #ff0000",
            "border 13.3984 2.5 9.89844 21 #808080"}));
}

TEST(ReadingTables, NestedTablesKeepTheOuterRowOpen) {
    // The inner table's td and tr start tags do not close the outer cell and row: "out" is
    // the outer row's second cell, beside the one holding the inner table.
    const std::string html = std::string(kPage) +
                             "<table cellspacing=0 cellpadding=0><tr><td><table cellspacing=0 "
                             "cellpadding=0><tr><td>in<tr><td>two</table><td>out</table>";
    EXPECT_EQ(
        element_boxes(html, 300, {"table", "td"}),
        (std::vector<std::string>{"table 0 0 47.14 40", "td 0 0 24.9 40", "table 0 0 24.9 40",
                                  "td 0 0 24.9 20", "td 0 20 24.9 20", "td 24.9 0 22.24 40"}));
}

TEST(ReadingTables, ATableIsAsWideAsItsColumnsInsideFlexItemsAndCells) {
    // A flex item holding a table is as wide as the table; the link inside a cell has its
    // region where its text is. (Chromium stretches the last item to the row's 30px, which
    // is the flex layout's business, not the table's.)
    const std::string html =
        std::string(kPage) +
        "<div style='display:flex'><div id=item><table border=1><tr><td><a href='/x'>abc</a>"
        "</td><td>de</td></tr></table></div><div style='flex:1'>rest</div></div>";
    EXPECT_EQ(element_boxes(html, 300, {"div", "table"}),
              (std::vector<std::string>{"div 0 0 300 30", "div 0 0 59.59 30", "table 0 0 59.59 30",
                                        "div 59.59 0 240.41 20"}));
    const RenderedPage page = render_page(html, 300, {.mode = RenderMode::Reading});
    EXPECT_NE(page.document.find(R"({"x":5,"y":7,"w":25.8,"h":16,"href":"/x"})"), std::string::npos)
        << page.document;
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ReadingTables, HostileTablesStillLayOutWithinTheirRoom) {
    // Spans past every limit, more columns than are kept, tables nested past the depth cap,
    // rows with no table, spans that overlap, and collapsed borders of every width.
    const std::string pages[] = {
        "<table><tr>" + repeated("<td colspan=99999 rowspan=0>x", 200) + "</table>",
        "<table><tr>" + repeated("<td>x", 12000) + "</table>",
        repeated("<table><tr><td>", 1000) + "deep",
        repeated("<tr><td>a<td rowspan=3>b<th colspan=2>c", 300),
        "<table style='border-collapse:collapse;border:5px solid'><tr><td rowspan=2 "
        "style='border:9px solid'>a<td colspan=3>b<tr><td>c<td style='border:2px dotted'>d"
        "<caption>late caption</caption><tbody></tbody><td>e</table>",
        "<table width=-5 cellpadding=-3 cellspacing=x border=abc style='width:1e30px'><tr>"
        "<td width=200% style='height:-4px'>x</td></tr></table>",
        "<div style='display:table-cell'><table><td style='display:table-caption'>x</td>"
        "</table></div><span style='display:table-row'>y</span>",
    };
    for (const std::string& html : pages) {
        SCOPED_TRACE(html.substr(0, 120));
        const RenderedPage page = render_page(html, 300, {.mode = RenderMode::Reading});
        EXPECT_EQ(page.status, RenderStatus::Ok);
        EXPECT_EQ(checks::check_result_document(page.document), "");
        EXPECT_EQ(checks::check_document_room(html, 300, RenderMode::Reading), "");
    }
}

}  // namespace
}  // namespace ovix
