// Reading mode's boxes as browsers draw them: colours with alpha, borders side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <algorithm>

#include "fuzz/invariants.h"
#include "layout/list_marker.h"
#include "layout/reading_text.h"
#include "page_edge.h"
#include "reference/reference.h"
#include "render/paint_borders.h"
#include "render_page.h"

namespace ovix {
namespace {

using reference::CommandKind;
using reference::DisplayCommand;

// Opaque colours come back with six digits and others with eight, so the expected strings in the
// tables need no alpha when there is none: rgb(1, 2, 3) reads "#010203", while red at half alpha
// reads "#ff000080".
std::string hex(Color c) {
    char buf[16];
    if (c.a == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

std::vector<DisplayCommand> commands(std::string_view html, float width, RenderMode mode) {
    // The page string needs a name of its own here, because the laid-out page views it and the
    // display list is built from that page before the function returns. Declared first, it is also
    // destroyed last.
    const std::string page = test_pages::at_page_edge(html);
    const LaidOutPage laid = lay_out_page(page, width, mode);
    return reference::build_display_list(laid.page.tree, laid.doc, laid.styles);
}

// Every command but the text runs, one line each: "bg x y w h colour".
std::vector<std::string> boxes(std::string_view html, float width = 200,
                               RenderMode mode = RenderMode::Reading) {
    std::vector<std::string> out;
    for (const DisplayCommand& c : commands(html, width, mode)) {
        // The buffer starts without a value, so a command kind must either write it or skip the
        // push below. A longer line, for instance from a long image source, would be cut at 159
        // characters.
        char buf[160];
        switch (c.kind) {
            case CommandKind::Bg:
                // %g writes at most six significant digits and drops trailing zeros. That is why
                // the tables expect 19.2 for the float 19.2f, 9.39844 for a glyph position and
                // plain 200 for a whole number.
                std::snprintf(buf, sizeof buf, "bg %g %g %g %g %s", c.x, c.y, c.w, c.h,
                              hex(c.color).c_str());
                break;
            case CommandKind::Border:
                // The rectangle comes first, then the colour, then the four side widths in the
                // order top, right, bottom, left.
                std::snprintf(buf, sizeof buf, "border %g %g %g %g %s %g %g %g %g", c.x, c.y, c.w,
                              c.h, hex(c.color).c_str(), c.widths[0], c.widths[1], c.widths[2],
                              c.widths[3]);
                break;
            case CommandKind::Img:
                std::snprintf(buf, sizeof buf, "img %g %g %g %g %s", c.x, c.y, c.w, c.h,
                              c.text.c_str());
                break;
            case CommandKind::Text:
                // This continues the loop over the commands, not just the switch: text adds no
                // line, and the unwritten buffer is not pushed.
                continue;
        }
        out.emplace_back(buf);
    }
    return out;
}

// The colour of the first text command.
std::string text_color(std::string_view html, RenderMode mode = RenderMode::Reading) {
    for (const DisplayCommand& c : commands(html, 800, mode))
        if (c.kind == CommandKind::Text) return hex(c.color);
    // No expected colour can equal this, so a page that paints no text fails its comparison with a
    // telling message.
    return "no text";
}

TEST(ReadingColours, AlphaIsKeptInEveryForm) {
    struct Case {
        const char* value;
        const char* reading;
    };
    // Alpha is scaled to 0..255 and rounded: 0.5 gives 127.5 and so 80 in hex, .25 gives 63.75 and
    // so 40. Short forms double their digits, so #f008 is ff 00 00 88. Channels out of range are
    // clamped, 300 to 255 and -5 to 0. An alpha of ff counts as opaque, and half a turn in hsl is
    // 180 degrees.
    const Case cases[] = {
        {"#abc", "#aabbcc"},
        {"#f008", "#ff000088"},
        {"#11223344", "#11223344"},
        {"#112233ff", "#112233"},
        {"rgb(1, 2, 3)", "#010203"},
        {"rgba(255, 0, 0, 0.5)", "#ff000080"},
        {"rgba(255,0,0,50%)", "#ff000080"},
        {"rgb(255 0 0 / .25)", "#ff000040"},
        {"rgb(100%, 0%, 50%)", "#ff0080"},
        {"rgb(300, -5, 0)", "#ff0000"},
        {"hsl(120, 100%, 50%)", "#00ff00"},
        {"hsla(240 100% 50% / 0.5)", "#0000ff80"},
        {"hsl(0.5turn, 100%, 25%)", "#008080"},
        {"transparent", "#00000000"},
        {"RED", "#ff0000"},
        // Unreadable: the inherited colour stays.
        {"#12345", "#181a20"},
        {"rgba(1, 2)", "#181a20"},
        {"rgb(1, 2, 3", "#181a20"},
        {"hsl(x, 1%, 1%)", "#181a20"},
        {"currentcolor", "#181a20"},
    };
    for (const Case& c : cases) {
        // The paragraph sets nothing but the colour, so a value that cannot be read shows up as
        // the page's own text colour, #181a20.
        const std::string html = std::string("<p style='color:") + c.value + "'>x</p>";
        EXPECT_EQ(text_color(html), c.reading) << c.value;
    }
    // Exact mode reads only its opaque forms.
    EXPECT_EQ(text_color("<p style='color:rgba(255,0,0,.5)'>x</p>", RenderMode::Exact), "#181a20");
    EXPECT_EQ(text_color("<p style='color:#f008'>x</p>", RenderMode::Exact), "#181a20");
}

TEST(ReadingColours, DocumentWritesAlphaAsEightDigits) {
    const std::string html = "<p style='color:rgba(255,0,0,.5);background:#00ff0080'>x</p>";
    const std::string reading = render_page(html, 800, {.mode = RenderMode::Reading}).document;
    // The search includes the key and the closing quote, so a colour cut to six digits, or one
    // written under another key, does not match.
    EXPECT_NE(reading.find(R"("c":"#ff000080")"), std::string::npos) << reading;
    EXPECT_NE(reading.find(R"("c":"#00ff0080")"), std::string::npos) << reading;
    EXPECT_EQ(checks::check_document_room(html, 800, RenderMode::Reading), "");
    const std::string exact = render_page(html, 800).document;
    EXPECT_EQ(exact.find("#ff000080"), std::string::npos) << exact;
}

TEST(ReadingColours, BackgroundShorthandTakesItsColour) {
    struct Case {
        const char* style;
        std::vector<std::string> boxes;
    };
    // A readable shorthand without a colour, such as url(a.png) or none, resets the earlier red to
    // transparent, and a transparent background gives no command. An unreadable one, such as "what
    // ever", is dropped and red stays. With a gradient and a colour in one declaration the colour
    // wins: #00f, not the gradient's #0f0.
    const Case cases[] = {
        {"background:url(a.png) #ff0 no-repeat", {"bg 0 0 200 19.2 #ffff00"}},
        {"background:rgba(0, 0, 255, .5)", {"bg 0 0 200 19.2 #0000ff80"}},
        {"background:red;background:url(a.png)", {}},
        {"background:red;background:none", {}},
        {"background:red;background:rgba(0,0,0,0)", {}},
        {"background:red;background-color:nonsense", {"bg 0 0 200 19.2 #ff0000"}},
        {"background:red;background:what ever", {"bg 0 0 200 19.2 #ff0000"}},
        // A gradient is not painted: its first colour stands in for it.
        {"background:red;background:linear-gradient(135deg,#ef4444,#b91c1c)",
         {"bg 0 0 200 19.2 #ef4444"}},
        {"background:linear-gradient(to right, rgba(0,0,255,.5) 10%, red)",
         {"bg 0 0 200 19.2 #0000ff80"}},
        {"background:linear-gradient(#0f0,red) #00f", {"bg 0 0 200 19.2 #0000ff"}},
    };
    for (const Case& c : cases) {
        // Without margin:0 the paragraph's own margin would move the box down from y 0. The
        // expected height of 19.2 is the single line holding the x.
        const std::string html = std::string("<p style='margin:0;") + c.style + "'>x</p>";
        EXPECT_EQ(boxes(html), c.boxes) << c.style;
    }
}

TEST(ReadingBorders, EachSideHasItsOwnWidthStyleAndColour) {
    struct Case {
        const char* style;
        std::vector<std::string> boxes;
    };
    // The sides come in the order top, right, bottom, left. Top and bottom run the full width and
    // the other two fit between them. With 2px all round, the box is 2 + 10 + 2 high, so the right
    // side starts at y 2, is 10 long, and the bottom lies at y 12. Medium is 3px and thick is 5px,
    // and a double border is painted as one solid piece. An em width uses the element's own font
    // size even when that is declared later: 1em at 8px is 8.
    const Case cases[] = {
        {"border:2px solid red",
         {"bg 0 0 200 2 #ff0000", "bg 198 2 2 10 #ff0000", "bg 0 12 200 2 #ff0000",
          "bg 0 2 2 10 #ff0000"}},
        {"border-width:1px 2px 3px 4px;border-style:solid;border-color:red lime blue black",
         {"bg 0 0 200 1 #ff0000", "bg 198 1 2 10 #00ff00", "bg 0 11 200 3 #0000ff",
          "bg 0 1 4 10 #000000"}},
        {"border-bottom:2px solid red", {"bg 0 10 200 2 #ff0000"}},
        {"border-top:solid 1px rgba(0,0,255,.5)", {"bg 0 0 200 1 #0000ff80"}},
        // Without a style there is no border, and no room for one.
        {"border:3px", {}},
        {"border:5px none red", {}},
        {"border-width:4px;border-color:red", {}},
        // A style alone is a medium border in the text colour.
        {"color:#123456;border-top-style:solid", {"bg 0 0 200 3 #123456"}},
        {"color:#123456;border:dotted;border-style:solid none none", {"bg 0 0 200 3 #123456"}},
        {"border:thick double green;border-left:none;border-right:0",
         {"bg 0 0 200 5 #008000", "bg 0 15 200 5 #008000"}},
        {"border:1px solid red;border-top-color:blue;border-bottom-width:2px",
         {"bg 0 0 200 1 #0000ff", "bg 199 1 1 10 #ff0000", "bg 0 11 200 2 #ff0000",
          "bg 0 1 1 10 #ff0000"}},
        {"border-left:1em solid red;font-size:8px", {"bg 0 0 8 10 #ff0000"}},
        // Unreadable declarations change nothing.
        {"border-top:1px solid red;border-top:1px solid red blue", {"bg 0 0 200 1 #ff0000"}},
        {"border-top:1px solid red;border-top-width:1px 2px", {"bg 0 0 200 1 #ff0000"}},
        {"border-top:1px solid red;border-top-width:-1px", {"bg 0 0 200 1 #ff0000"}},
        {"border-top:1px solid red;border-color:red green blue black pink",
         {"bg 0 0 200 1 #ff0000"}},
        {"border:1px solid transparent", {}},
    };
    for (const Case& c : cases) {
        // The padding gives the empty div a height of 10, without which the left and right sides
        // would have no length to show. The case's style comes after it, so the borders add to
        // those 10 pixels.
        const std::string html = std::string("<div style='padding:5px;") + c.style + "'></div>";
        EXPECT_EQ(boxes(html), c.boxes) << c.style;
    }
}

// The pieces of a dashed or dotted top border, as (x, w) pairs.
std::vector<std::pair<float, float>> top_pieces(const char* style, float width) {
    // The div's width is set in the style and may exceed the 200 px page: the 100000 px case
    // relies on the border following the div and not being cut at the page's edge.
    const std::string html =
        std::string("<div style='width:") + std::to_string(width) + "px;" + style + "'></div>";
    std::vector<std::pair<float, float>> out;
    // Only the top border is given a style in these cases, and the div sits at the page's edge, so
    // its pieces are the fills at y 0. They are kept in painting order, left to right, which the
    // test's front and back checks depend on.
    for (const DisplayCommand& c : commands(html, 200, RenderMode::Reading))
        if (c.kind == CommandKind::Bg && c.y == 0) out.emplace_back(c.x, c.w);
    return out;
}

TEST(ReadingBorders, DashesAndDotsFillTheSideEndToEnd) {
    struct Case {
        const char* style;
        float width;
        std::size_t pieces;
        // The length of one piece along the side, not the border's thickness.
        float piece;
    };
    // A side of n pieces has n - 1 gaps, and the gaps stretch so that both ends are covered. For
    // 2px dashes on 200 px, 17 dashes take 102, and the 98 left over make 16 gaps of 6.125. On the
    // 100000 px side, pieces and gaps are equally long, 511 lengths of about 195.7 px, which keeps
    // the number of commands bounded.
    const Case cases[] = {
        {"border-top:2px dashed red", 200, 17, 6},  // 3 × width, gaps as long
        {"border-top:1px dotted red", 200, 100, 1},
        {"border-top:4px dotted red", 10, 1, 4},  // one dot, centred
        {"border-top:4px dashed red", 8, 1, 8},   // shorter than a dash: the whole side
        // A long side gets longer pieces instead of more: 256 dots, 255 gaps.
        {"border-top:1px dotted red", 100000, kMostBorderPieces, 100000.0f / 511},
    };
    for (const Case& c : cases) {
        const auto pieces = top_pieces(c.style, c.width);
        // This has to stop the test on a wrong count, since front, back and the index below need
        // at least one piece.
        ASSERT_EQ(pieces.size(), c.pieces) << c.style;
        EXPECT_NEAR(pieces.front().second, c.piece, 0.01) << c.style;
        if (c.pieces > 1) {
            EXPECT_EQ(pieces.front().first, 0) << c.style;
            EXPECT_NEAR(pieces.back().first + pieces.back().second, c.width, 0.01) << c.style;
        } else {
            // A lone piece has the same room on both sides: the 4px dot on 10 px starts at 3. The
            // dash that fills its whole side of 8 px starts at 0 by the same sum.
            EXPECT_NEAR(pieces[0].first, (c.width - c.piece) / 2, 0.01) << c.style;
        }
    }
}

TEST(ReadingBorders, WidthsTakeRoomAndRulesAreInset) {
    // The text starts inside the border; the box is as tall as its borders and content.
    const std::string html =
        test_pages::at_page_edge("<div style='border:3px solid;border-left-width:10px'>x</div>");
    // This lays the page out itself instead of using commands(), because the page's height is
    // checked along with the display list.
    const LaidOutPage laid = lay_out_page(html, 200, RenderMode::Reading);
    const std::vector<DisplayCommand> cmds =
        reference::build_display_list(laid.page.tree, laid.doc, laid.styles);
    ASSERT_FALSE(cmds.empty());
    // The text is painted after its box's borders, so it is the last command. Its x of 10 is the
    // left border's width alone, as the div has no padding.
    EXPECT_EQ(cmds.back().kind, CommandKind::Text);
    EXPECT_EQ(cmds.back().x, 10);
    EXPECT_FLOAT_EQ(laid.page.height, 3 + 19.2f + 3);

    // hr: half an em above and below, a 1px grey border on every side (one outline).
    EXPECT_EQ(boxes("<body><hr>"),
              (std::vector<std::string>{"border 0.5 8.5 199 1 #808080 1 1 1 1"}));
    // The first declaration removes the default outline, so what remains is a 2px dashed side
    // across the full 200 px: the same 17 pieces as a div of that width has.
    EXPECT_EQ(boxes("<body><hr style='border:0;border-top:2px dashed red;width:auto'>").size(),
              17u);
    // The rule's border follows the element's text colour when one is set, which replaces the
    // default grey.
    EXPECT_EQ(boxes("<body><hr style='color:red'>").front(),
              "border 0.5 8.5 199 1 #ff0000 1 1 1 1");
    // This page keeps the body's 8 px margin, yet its height is 8 + 2 + 8: the rule's own margins
    // of 8 collapse with the body's instead of adding to them. The 2 is its top and bottom border
    // around no content.
    EXPECT_FLOAT_EQ(lay_out_page("<body><hr>", 200, RenderMode::Reading).page.height, 18);
}

TEST(ReadingBorders, UniformHairlinesAreOneOutlineHalfAPixelInside) {
    // The shell strokes an outline 1px wide centred on its rectangle: inset by half a pixel,
    // it covers exactly the four 1px sides.
    struct Case {
        const char* html;
        std::vector<std::string> boxes;
    };
    // An outline is one pixel smaller than its border box both ways: a 4 by 3 content box has a 6
    // by 5 border box and so a 5 by 4 outline. One side that differs in style, colour or width
    // splits the whole into pieces. In the dashed case the box has no height, so the left and
    // right sides paint nothing, and a 6 px top has room for one 3 px dash, centred at 1.5. The
    // span cut by a line break has its left side on the first line and its right side on the last.
    const Case cases[] = {
        {"<div style='border:1px solid red;padding:5px'></div>",
         {"border 0.5 0.5 199 11 #ff0000 1 1 1 1"}},
        {"<div style='border:1px solid rgba(0,0,255,.5);height:3px;width:4px'></div>",
         {"border 0.5 0.5 5 4 #0000ff80 1 1 1 1"}},
        {"<div style='color:#123456;border:1px solid;height:0;width:0'></div>",
         {"border 0.5 0.5 1 1 #123456 1 1 1 1"}},
        // Not one hairline: each side on its own.
        {"<div style='border:1px dashed red;width:4px'></div>",
         {"bg 1.5 0 3 1 #ff0000", "bg 1.5 1 3 1 #ff0000"}},
        {"<div style='border:1px solid red;border-left-color:blue;height:2px;width:4px'></div>",
         {"bg 0 0 6 1 #ff0000", "bg 5 1 1 2 #ff0000", "bg 0 3 6 1 #ff0000", "bg 0 1 1 2 #0000ff"}},
        {"<div style='border:1px solid red;border-bottom:2px solid red;height:2px;width:4px'>"
         "</div>",
         {"bg 0 0 6 1 #ff0000", "bg 5 1 1 2 #ff0000", "bg 0 3 6 2 #ff0000", "bg 0 1 1 2 #ff0000"}},
        {"<div style='border:1px solid transparent'></div>", {}},
        // An inline box whole on one line is one outline; one cut by a line break is not.
        {"<p style='margin:0'>a<span style='border:1px solid red'>b</span></p>",
         {"border 9.39844 1.1 9.89844 17 #ff0000 1 1 1 1"}},
        {"<p style='margin:0'><span style='border:1px solid red'>a<br>b</span></p>",
         {"bg 0 0.6 9.89844 1 #ff0000", "bg 0 17.6 9.89844 1 #ff0000", "bg 0 1.6 1 16 #ff0000",
          "bg 0 19.8 9.89844 1 #ff0000", "bg 8.89844 20.8 1 16 #ff0000",
          "bg 0 36.8 9.89844 1 #ff0000"}},
    };
    for (const Case& c : cases) EXPECT_EQ(boxes(c.html), c.boxes) << c.html;
}

TEST(ReadingBorders, ExactModeKeepsItsOwnBorders) {
    // The border that reading mode would draw as an outline gives no command here. These
    // expectations hold exact mode still while reading mode's borders change.
    EXPECT_EQ(boxes("<div style='border:1px solid #000'></div>", 200, RenderMode::Exact),
              std::vector<std::string>{});
    EXPECT_EQ(
        boxes("<div style='border:2px;border-bottom:1px solid red'></div>", 200, RenderMode::Exact),
        std::vector<std::string>{"border 0 0 200 2 #000000 2 2 0 2"});
    // Exact mode draws the rule as a 1px top side at y 16 in its own grey, where reading mode has
    // a four-sided outline at y 8.5.
    EXPECT_EQ(boxes("<body><hr>", 200, RenderMode::Exact),
              std::vector<std::string>{"border 0 16 200 1 #d2d2d7 1 0 0 0"});
}

TEST(ReadingBorders, DocumentRoomCoversThePieces) {
    // A patterned side turns into many commands, up to kMostBorderPieces of them, so a short page
    // like the dotted div can need far more of the document than its HTML suggests. The other rows
    // add nesting, alpha, rules and table cells.
    for (const char* html : {
             "<div style='border:1px dotted red;height:50px'>x</div>",
             "<div style='border:2px dashed rgba(0,0,0,.5)'><p style='border:thin "
             "solid'>y</p></div>",
             "<hr><hr style='border-style:dotted'>",
             "<table border=1><tr><td>a<td style='border-color:red'>b</table>",
         }) {
        EXPECT_EQ(checks::check_document_room(html, 1000, RenderMode::Reading), "") << html;
    }
}

// The img commands of a page laid out in reading mode, knowing `images`' natural sizes.
std::vector<std::string> images_of(std::string_view html, const ImageSizes* images = nullptr) {
    const std::string page = test_pages::at_page_edge(html);
    // A null `images` is the case of no known sizes. The display list is then built with the
    // fallback size, which the first expected column of the table below checks.
    const LaidOutPage laid = lay_out_page(page, 800, RenderMode::Reading, nullptr, images);
    std::vector<std::string> out;
    for (const DisplayCommand& c :
         reference::build_display_list(laid.page.tree, laid.doc, laid.styles)) {
        if (c.kind != CommandKind::Img) continue;
        char buf[120];
        std::snprintf(buf, sizeof buf, "%s %gx%g", c.text.c_str(), c.w, c.h);
        out.emplace_back(buf);
    }
    return out;
}

TEST(ReadingImages, SizeFromAttributesRulesAndNaturalSize) {
    // The second entry has a width of 0, which allows no ratio. Such a size must be treated as
    // absent, or the missing side could not be worked out.
    const ImageSizes natural{{"wide.png", {400, 100}}, {"broken.png", {0, 50}}};
    struct Case {
        const char* img;
        const char* no_natural;
        const char* with_natural;
    };
    // With no natural size an image is 120 by 90, a ratio of 4:3, so width 60 gives height 45.
    // With 400 by 100 the same width gives 15. An attribute is read past leading space and up to
    // its number's end, so ' 64.5px' is 64.5, and height=x counts as not given. A CSS width alone
    // leaves the height attribute in force, 200 by 10, while height:auto brings the ratio back,
    // 200 by 150. A max-width also shrinks the height: 120 by 90 held to 100 is 100 by 75.
    const Case cases[] = {
        {"<img src=wide.png>", "wide.png 120x90", "wide.png 400x100"},
        {"<img src=wide.png width=60>", "wide.png 60x45", "wide.png 60x15"},
        {"<img src=wide.png height=30>", "wide.png 40x30", "wide.png 120x30"},
        {"<img src=wide.png width=50 height=70>", "wide.png 50x70", "wide.png 50x70"},
        {"<img src=wide.png width=' 64.5px' height=x>", "wide.png 64.5x48.375",
         "wide.png 64.5x16.125"},
        // CSS wins over the attributes, and one given side keeps the ratio.
        {"<img src=wide.png width=10 height=10 style='width:200px'>", "wide.png 200x10",
         "wide.png 200x10"},
        {"<img src=wide.png width=10 height=10 style='width:200px;height:auto'>",
         "wide.png 200x150", "wide.png 200x50"},
        {"<img src=wide.png style='height:2em;font-size:10px'>", "wide.png 26.6667x20",
         "wide.png 80x20"},
        {"<img src=wide.png style='max-width:100px'>", "wide.png 100x75", "wide.png 100x25"},
        {"<img src=wide.png style='width:300px'>", "wide.png 300x225", "wide.png 300x75"},
        // A natural size that is not one is ignored.
        {"<img src=broken.png width=60>", "broken.png 60x45", "broken.png 60x45"},
    };
    for (const Case& c : cases) {
        const std::string html = std::string("<p>") + c.img;
        // Both runs use the same HTML, so a difference between the two columns can come only from
        // the natural sizes.
        EXPECT_EQ(images_of(html), std::vector<std::string>{c.no_natural}) << c.img;
        EXPECT_EQ(images_of(html, &natural), std::vector<std::string>{c.with_natural}) << c.img;
    }
    // The caller hands the sizes in through the render's controls.
    const std::string document =
        render_page("<p><img src=wide.png>", 800, {.mode = RenderMode::Reading, .images = &natural})
            .document;
    // Width, height and source are matched as one run, so the size has to belong to this image's
    // command.
    EXPECT_NE(document.find(R"("w":400,"h":100,"src":"wide.png")"), std::string::npos) << document;
    // Exact mode reads no attributes and keeps its own size.
    EXPECT_EQ(boxes("<p><img src=a width=60></p>", 800, RenderMode::Exact),
              std::vector<std::string>{"img 0 16 120 90 a"});
}

TEST(ReadingImages, ImagesInsideInlineElementsAreDrawn) {
    // One image sits directly in a link and the other two levels deep, in a b inside a span. Both
    // must come out, in document order.
    EXPECT_EQ(images_of("<p><a href=x><img src=a.png width=40 height=30></a> "
                        "<span><b><img src=b.png width=20 height=20></b></span></p>"),
              (std::vector<std::string>{"a.png 40x30", "b.png 20x20"}));
}

TEST(ReadingImages, SizeAttributesDoNotShareStyles) {
    // Enough matching rules for elements to share cascade results: the attributes still count.
    std::string html = "<style>";
    // The rule is repeated to raise the number of matching rules and sets only a radius, which has
    // no effect on the size. If the second image took over the first one's style, the result would
    // be 10x10 twice.
    for (int i = 0; i < 20; ++i) html += "img{border-radius:1px}";
    html += "</style><p><img src=a width=10 height=10><img src=b width=20 height=20></p>";
    EXPECT_EQ(images_of(html), (std::vector<std::string>{"a 10x10", "b 20x20"}));
}

// The markers of a page in painting order, joined by spaces; each checked to end where its
// item's content starts (with the space after it) on its item's first line, and to come
// before that line, as it is read and copied.
std::string markers(std::string_view html) {
    const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
    const LayoutTree& tree = laid.page.tree;
    std::vector<std::string> found;
    for (BoxId id = 0; id < tree.boxes.size(); ++id) {
        const LayoutBox& m = tree.boxes[id];
        // A marker box without fragments has nothing to paint, as with an empty item, and is left
        // out. It also has no first line to be compared with below.
        if (m.kind != BoxKind::Marker || m.fragment_count == 0) continue;
        // The marker's node leads to the item's style, with its list type, border and padding,
        // while its parent box gives the item's position. Both are needed to find the left edge of
        // the content.
        const ComputedStyle& s = laid.styles[m.node];
        const LayoutBox& item = tree.boxes[m.parent];
        EXPECT_FLOAT_EQ(m.x + m.w, item.x + s.border_width[kLeft] + s.padding[kLeft]) << html;
        // The search starts at the item's own box: a box's descendants follow it in the tree, so
        // the first line found is the item's first, even inside nested blocks.
        const auto first_line =
            std::find_if(tree.boxes.begin() + m.parent, tree.boxes.end(),
                         [](const LayoutBox& b) { return b.kind == BoxKind::Line; });
        EXPECT_EQ(m.baseline, first_line->baseline) << html;
        EXPECT_LT(id, first_line - tree.boxes.begin()) << html;
        // For a marker, first_fragment carries the item's number, not an index. It is read back as
        // signed, so that a list starting at -2 gives "-2.".
        found.push_back(
            list_marker_text(s.list_style, static_cast<std::int32_t>(m.first_fragment)));
    }
    std::string out;
    for (const auto& f : found) out += (out.empty() ? "" : " ") + f;
    return out;
}

TEST(ReadingLists, MarkersAndNumbers) {
    struct Case {
        const char* html;
        const char* markers;
    };
    // Bullets go by list depth, ordered lists included, so a ul inside an ol starts with the
    // circle. A reversed list without a start begins at its item count, 3 for three items, and a
    // value attribute carries on to the next item, 10 then 11. Numbers a style cannot write fall
    // back to decimal: 0 in letters, 4000 in Roman numerals. After z, the 26th, comes aa.
    const Case cases[] = {
        {"<ul><li>a<li>b</ul>", "\u2022 \u2022"},
        {"<ul><li>a<ul><li>b<ul><li>c<ol><li>d</ol></ul></ul></ul>", "\u2022 \u25E6 \u25AA 1."},
        {"<ol><li>a<ul><li>b</ul></ol>", "1. \u25E6"},
        {"<ol start=3><li>a<li value=10>b<li>c</ol>", "3. 10. 11."},
        {"<ol reversed><li>a<li>b<li>c</ol>", "3. 2. 1."},
        {"<ol reversed start=10><li>a<li>b</ol>", "10. 9."},
        {"<ol start=' -2x'><li>a<li>b</ol>", "-2. -1."},
        {"<ol style='list-style-type:upper-roman'><li>a<li>b<li>c<li>d<li>e</ol>",
         "I. II. III. IV. V."},
        {"<ol start=3999 style='list-style-type:lower-roman'><li>a<li>b</ol>", "mmmcmxcix. 4000."},
        {"<ol start=26 style='list-style:lower-alpha inside'><li>a<li>b</ol>", "z. aa."},
        {"<ol start=0 style='list-style-type:upper-alpha'><li>a<li>b</ol>", "0. A."},
        {"<ul style='list-style:none'><li>a</ul>", ""},
        {"<ul style='list-style-type:square'><li>a<li style='list-style-type:circle'>b</ul>",
         "\u25AA \u25E6"},
        // Hidden items are not counted; items without a marker are.
        {"<ol><li>a<li style='display:none'>b<li>c</ol>", "1. 2."},
        {"<ol><li>a<li style='list-style:none'>b<li>c</ol>", "1. 3."},
        // The marker sits on the first line, however deep.
        {"<ol><li><div style='padding-top:7px'><p>deep</p></div></ol>", "1."},
        {"<ol><li style='padding-left:9px;border-left:2px solid'>a</ol>", "1."},
        // An item without lines has no marker here.
        {"<ul><li></li></ul>", ""},
    };
    // The helper also checks each marker's place, so the rows with padding, borders and deep
    // paragraphs test geometry even though their text is just "1.".
    for (const Case& c : cases) EXPECT_EQ(markers(c.html), c.markers) << c.html;
    // Exact mode draws no markers.
    EXPECT_EQ(boxes("<ul><li>a</ul>", 800, RenderMode::Exact), std::vector<std::string>{});
    const std::string exact = render_page("<ol><li>a</ol>", 800).document;
    EXPECT_EQ(exact.find("\"1.\""), std::string::npos) << exact;
    // The result document has each marker before its item's text.
    const std::string reading =
        render_page("<ol><li>first<li>second</ol>", 800, {.mode = RenderMode::Reading}).document;
    // The texts are searched with their quotes, so "1." matches as a whole string and not as part
    // of some number in the document.
    const auto at = [&](const char* text) { return reading.find(text); };
    EXPECT_LT(at("\"1.\""), at("\"first\"")) << reading;
    EXPECT_LT(at("\"first\""), at("\"2.\"")) << reading;
    EXPECT_LT(at("\"2.\""), at("\"second\"")) << reading;
}

TEST(ReadingLists, BulletsSitWhereBrowsersDrawThem) {
    // The centre of the bullet's ink, left of the content box, as Chromium draws disc, circle
    // and square in Liberation Sans; the glyph's ink is centred on its advance.
    struct Case {
        const char* type;
        float size;
        float centre;
    };
    // Distances are measured from the content box's left edge, so they are negative. They do not
    // grow in step with the font size: doubling 16 to 32 moves the disc's centre from 13.5 to 21,
    // not 27. One size alone would therefore not check the rule.
    const Case cases[] = {
        {"disc", 10, -11.5f}, {"disc", 16, -13.5f},   {"disc", 20, -16},
        {"disc", 32, -21},    {"circle", 16, -13.5f}, {"square", 32, -21},
    };
    for (const Case& c : cases) {
        const std::string html = "<ul style='font-size:" + std::to_string(c.size) +
                                 "px;list-style-type:" + c.type + "'><li>a</ul>";
        SCOPED_TRACE(html);
        const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
        const LayoutTree& tree = laid.page.tree;
        const auto marker = std::find_if(tree.boxes.begin(), tree.boxes.end(),
                                         [](const auto& b) { return b.kind == BoxKind::Marker; });
        // The search may end without a marker, so the test must stop here before the iterator is
        // read.
        ASSERT_NE(marker, tree.boxes.end());
        const ComputedStyle& s = laid.styles[marker->node];
        // The marker box is wider than the glyph, as it reaches to the content box, so the glyph
        // is measured by itself. Half its advance from the box's left edge is the centre of the
        // ink. The number passed, 0, does not matter for a bullet.
        const float advance =
            reading_text_width(list_marker_text(s.list_style, 0), ReadingFace::Sans, c.size);
        const float content = tree.boxes[marker->parent].x + s.padding[kLeft];
        EXPECT_NEAR(marker->x + advance / 2 - content, c.centre, 0.01f);
    }
    // A number keeps its place: it and its space end at the content box.
    EXPECT_EQ(markers("<ol style='font-size:32px'><li>a</ol>"), "1.");
}

TEST(ReadingLists, NestedListsSitInTheirItems) {
    const std::string html = test_pages::at_page_edge("<ul><li>a<ul><li>b</ul><li>c</ul>");
    const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
    // These point into the tree's boxes, so they hold while `laid` lives and its tree is left
    // alone.
    std::vector<const LayoutBox*> lines;
    for (const LayoutBox& b : laid.page.tree.boxes)
        if (b.kind == BoxKind::Line) lines.push_back(&b);
    ASSERT_EQ(lines.size(), 3u);
    // Each list adds 40 px on the left: the outer items' lines start at 40 and the nested one at
    // 40 + 40. The last line returns to 40, since the nested list ends inside its item.
    EXPECT_EQ(lines[0]->x, 40);
    EXPECT_EQ(lines[1]->x, 80);                               // inside its item, not after it
    EXPECT_FLOAT_EQ(lines[1]->y, lines[0]->y + lines[0]->h);  // no margins inside a list
    EXPECT_EQ(lines[2]->x, 40);
    EXPECT_EQ(
        checks::check_document_room("<ol><li>a<li>b<ol><li>c</ol></ol>", 800, RenderMode::Reading),
        "");
}

// The border box of the page's first div, as "x w h".
std::string div_box(const std::string& style, RenderMode mode = RenderMode::Reading) {
    const std::string html = "<style>body{margin:0}</style><div style='" + style + "'></div>";
    const LaidOutPage laid = lay_out_page(html, 800, mode);
    for (const LayoutBox& b : laid.page.tree.boxes) {
        // The html and body boxes are blocks too, so the tag has to be checked as well. A flex
        // container also counts as a block here, which the display:flex case needs.
        if (b.kind != BoxKind::Block || tag_name(laid.doc, b.node) != "div") continue;
        char buf[80];
        std::snprintf(buf, sizeof buf, "%g %g %g", b.x, b.w, b.h);
        return buf;
    }
    return "no div";
}

TEST(ReadingSizing, WidthHeightBoundsAndAutoMargins) {
    struct Case {
        const char* style;
        const char* box;
    };
    // Sizes are of the border box: 200 + 2 * 10 + 2 * 5 is 230, and with border-box sizing the 200
    // already includes padding and border. When bounds conflict the minimum wins, so 20 held to at
    // most 5 and at least 30 is 30. Auto margins share what is left of 800: two get 300 each, one
    // gets 600, or 500 beside a fixed 100. A div wider than the page stays at 0 and is not centred
    // to -50. A width cut by max-width still centres, at 250 for 300.
    const Case cases[] = {
        {"width:200px;height:50px", "0 200 50"},
        {"width:200px;height:50px;padding:10px;border:5px solid", "0 230 80"},
        {"width:200px;height:50px;padding:10px;border:5px solid;box-sizing:border-box", "0 200 50"},
        {"width:50%;padding:0 10px;box-sizing:border-box", "0 400 0"},
        {"width:10em;height:2em;font-size:10px", "0 100 20"},
        {"height:50%", "0 800 0"},  // no definite containing height: auto
        {"min-height:30px", "0 800 30"},
        {"height:20px;max-height:5px", "0 800 5"},
        {"height:20px;min-height:30px;max-height:5px", "0 800 30"},
        // Auto margins take the room left: both centre, one pushes the box over.
        {"width:200px;margin:0 auto", "300 200 0"},
        {"width:200px;margin-left:auto", "600 200 0"},
        {"width:200px;margin-left:auto;margin-right:100px", "500 200 0"},
        {"width:200px;margin-right:auto;margin-left:10px", "10 200 0"},
        {"margin:0 auto", "0 800 0"},
        {"width:900px;margin:0 auto", "0 900 0"},
        {"display:flex;width:200px;margin:0 auto", "300 200 0"},
        // Bounds on the content box, min over max.
        {"max-width:50%", "0 400 0"},
        {"max-width:300px;margin:auto", "250 300 0"},
        {"max-width:300px;max-width:none", "0 800 0"},
        {"width:100px;min-width:150px", "0 150 0"},
        {"width:100px;min-width:150px;max-width:120px", "0 150 0"},
        {"max-width:100px;padding:0 10px;box-sizing:border-box", "0 100 0"},
        {"max-width:10em;font-size:8px", "0 80 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(div_box(c.style), c.box) << c.style;
    // Exact mode keeps its own rules: no block height, em widths as auto, percent bounds unread.
    EXPECT_EQ(div_box("width:200px;height:50px", RenderMode::Exact), "0 200 0");
    EXPECT_EQ(div_box("width:10em", RenderMode::Exact), "0 800 0");
    EXPECT_EQ(div_box("max-width:50%", RenderMode::Exact), "0 800 0");
    // The auto margin takes no room in exact mode: the div stays at 0, where reading mode puts it
    // at 600.
    EXPECT_EQ(div_box("width:200px;margin-left:auto", RenderMode::Exact), "0 200 0");
}

TEST(ReadingInline, CodeKbdSampAreMonospace) {
    for (const char* tag : {"code", "kbd", "samp", "tt"}) {
        // The paragraph asks for serif at 20px so that both the family and the size must come from
        // the inner element's own defaults and not be inherited unchanged.
        const std::string html = std::string("<p style='font-size:20px;font-family:serif'><") +
                                 tag + ">x</" + tag + "></p>";
        const LaidOutPage laid = lay_out_page(html, 800, RenderMode::Reading);
        const std::vector<DisplayCommand> cmds =
            reference::build_display_list(laid.page.tree, laid.doc, laid.styles);
        ASSERT_EQ(cmds.size(), 1u) << tag;
        EXPECT_NE(cmds[0].family.find("Mono"), std::string::npos) << tag << " " << cmds[0].family;
        // The monospace size is 14/16 of the surrounding one, not a fixed 14px: at 20px it is
        // 17.5.
        EXPECT_FLOAT_EQ(cmds[0].size, 20 * 14 / 16.0f) << tag;
    }
}

TEST(ReadingImages, VoidElementsBeforeAnyContentStartTheBody) {
    // With no body tag and no text before it, the image itself has to open the body. Otherwise it
    // would stay outside and not be drawn.
    EXPECT_EQ(images_of("<img src=a width=10 height=10>"), std::vector<std::string>{"a 10x10"});
    // The meta and link paint nothing, so the single command is the rule's outline.
    EXPECT_EQ(boxes("<meta charset=utf-8><link rel=x><hr>").size(), 1u);
    const LaidOutPage laid =
        lay_out_page("<meta charset=utf-8><br><p>x</p>", 800, RenderMode::Reading);
    // The nodes are walked by tag because the parser supplies the head and body itself: the meta
    // must remain in the head, while the br right after it already opens the body and the
    // paragraph joins it there.
    for (NodeId id = 0; id < laid.doc.nodes.size(); ++id) {
        const std::string_view tag = tag_name(laid.doc, id);
        if (tag == "meta") {
            EXPECT_EQ(laid.doc.nodes.parent(id), kHeadNode);
        } else if (tag == "br" || tag == "p") {
            EXPECT_EQ(laid.doc.nodes.parent(id), kBodyNode) << tag;
        }
    }
    // Exact mode keeps its own reading: the image stays out of the body.
    EXPECT_EQ(boxes("<img src=a>", 800, RenderMode::Exact), std::vector<std::string>{});
}

}  // namespace
}  // namespace ovix
