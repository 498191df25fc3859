// Reading mode's form controls: the records the result document carries for the shell, the
// sizes browsers give controls by default, and what the controls paint.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "page_edge.h"
#include "render/form_records.h"
#include "render_page.h"

namespace ovix {
namespace {

// The records view the document, so the laid-out page stays with them.
struct PageRecords {
    explicit PageRecords(std::string_view source, float width = 800)
        : html(test_pages::at_page_edge(source)),
          laid(lay_out_page(html, width, RenderMode::Reading)),
          records(collect_form_records(laid.page.tree, laid.doc)) {}
    std::string html;  // what the document views
    LaidOutPage laid;
    FormRecords records;
};

// One control as "form kind name=value text [flags]".
std::string describe(const ControlRecord& c) {
    std::string out = std::to_string(c.form) + " " + std::string(control_kind_name(c.kind)) + " " +
                      std::string(c.name) + "=" + c.value;
    if (!c.text.empty()) out += " text=" + c.text;
    if (!c.label.empty()) out += " label=" + c.label;
    if (c.checked) out += " checked";
    if (c.disabled) out += " disabled";
    if (c.readonly) out += " readonly";
    if (c.autofocus) out += " autofocus";
    if (c.maxlength >= 0) out += " max=" + std::to_string(c.maxlength);
    if (!c.placeholder.empty()) out += " ph=" + std::string(c.placeholder);
    if (!c.formaction.empty()) out += " formaction=" + std::string(c.formaction);
    if (!c.formmethod.empty()) out += " formmethod=" + std::string(c.formmethod);
    return out;
}

std::vector<std::string> controls(std::string_view html) {
    std::vector<std::string> out;
    const PageRecords page(html);
    for (const ControlRecord& c : page.records.controls) out.push_back(describe(c));
    return out;
}

// The bg commands a page paints at width 1000, as "bg x y w h" with two decimals at most.
std::vector<std::string> boxes_of(std::string_view html) {
    const std::string doc =
        render_page(test_pages::at_page_edge(html), 1000, {.mode = RenderMode::Reading}).document;
    std::vector<std::string> out;
    for (std::size_t at = doc.find("{\"op\":\"bg\""); at != std::string::npos;
         at = doc.find("{\"op\":\"bg\"", at + 1)) {
        float v[4];
        std::sscanf(doc.c_str() + at, "{\"op\":\"bg\",\"x\":%f,\"y\":%f,\"w\":%f,\"h\":%f", &v[0],
                    &v[1], &v[2], &v[3]);
        char buf[96];
        std::snprintf(buf, sizeof buf, "bg %g %g %g %g", v[0], v[1], v[2], v[3]);
        out.emplace_back(buf);
    }
    return out;
}

TEST(FormRecords, ControlsOfEachKindInDocumentOrder) {
    struct Case {
        std::string_view html;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"<input name=a value=1><input type=SEARCH name=b><input type=week name=c>",
         {"-1 text a=1", "-1 search b=", "-1 text c="}},
        {"<input type=checkbox name=c checked><input type=radio name=r value=v>",
         {"-1 checkbox c=on checked", "-1 radio r=v"}},
        {"<input type=submit><input type=reset name=r><input type=button value=Go>"
         "<input type=submit value='Find &amp; go' formaction=/x formmethod=post>",
         {"-1 submit = text=提交", "-1 reset r= text=重置", "-1 button =Go text=Go",
          "-1 submit =Find & go text=Find & go formaction=/x formmethod=post"}},
        {"<button name=b value=v>Save <b>all</b>\n</button><button type=reset>R</button>"
         "<button type=BUTTON>B</button>",
         {"-1 submit b=v text=Save all", "-1 reset = text=R", "-1 button = text=B"}},
        {"<input type=hidden name=h value=s><input type=password name=p value=pw placeholder=P>"
         "<textarea name=t placeholder=T>\nline1\nline2</textarea><textarea>&lt;b&gt;</textarea>",
         {"-1 hidden h=s", "-1 password p=pw ph=P", "-1 textarea t=line1\nline2 ph=T",
          "-1 textarea =<b>"}},
        {"<select name=s><option value=1>one<option selected> two  2 </option>"
         "<option selected disabled>three</select><select name=e></select>"
         "<select name=d><option disabled>x<optgroup label=g><option>y</optgroup></select>",
         {"-1 select s=three text=three", "-1 select e=", "-1 select d=y text=y"}},
        {"<input name=m maxlength=' +12x' readonly autofocus><input name=n maxlength=-1>"
         "<input name=o maxlength=99999999999>",
         {"-1 text m= readonly autofocus max=12", "-1 text n=", "-1 text o="}},
    };
    for (const Case& c : cases) EXPECT_EQ(controls(c.html), c.expected) << c.html;
}

TEST(FormRecords, FormOwnersLabelsAndDisabledFieldsets) {
    const std::string html =
        "<form id=f1 action='/s?a=1&amp;b' method=POST enctype=Multipart/Form-Data "
        "accept-charset=gbk target=_top>"
        "<label>Query <input name=q><select name=s><option>opt</select></label>"
        "<label for=x>Ex</label><label for=x>tra</label><input id=x name=x>"
        "<fieldset disabled><legend>L <input name=in_legend></legend><input name=off>"
        "<fieldset><legend><input name=deep></legend></fieldset></fieldset>"
        "<input name=aria aria-label=A title=T><input name=title title=T>"
        "</form><form method=dialog enctype=bogus><input name=second form=f1>"
        "<input name=orphan form=nowhere><input name=own></form><input name=none>";
    const PageRecords page(html);
    const FormRecords& r = page.records;
    ASSERT_EQ(r.forms.size(), 2u);
    EXPECT_EQ(r.forms[0].action, "/s?a=1&b");
    EXPECT_EQ(r.forms[0].method, "post");
    EXPECT_EQ(r.forms[0].enctype, "multipart/form-data");
    EXPECT_EQ(r.forms[0].charset, "gbk");
    EXPECT_EQ(r.forms[0].target, "_top");
    EXPECT_EQ(r.forms[1].method, "dialog");
    EXPECT_EQ(r.forms[1].enctype, "application/x-www-form-urlencoded");
    std::vector<std::string> got;
    for (const ControlRecord& c : r.controls) got.push_back(describe(c));
    const std::vector<std::string> expected = {
        "0 text q= label=Query",  // the first control of a label without `for`
        "0 select s=opt text=opt",
        "0 text x= label=Ex tra",
        "0 text in_legend=",
        "0 text off= disabled",
        "0 text deep= disabled",  // the inner fieldset's legend is still in the outer one
        "0 text aria= label=A",
        "0 text title= label=T",
        "0 text second=",
        "-1 text orphan=",
        "1 text own=",
        "-1 text none=",
    };
    EXPECT_EQ(got, expected);
}

// Border boxes as Chromium gives them with the same faces (Liberation Sans and Mono at
// 13.33 px), from getBoundingClientRect.
TEST(FormControlSizes, AsBrowsersGiveThemByDefault) {
    struct Case {
        std::string_view html;
        float w;
        float h;
    };
    const std::vector<Case> cases = {
        {"<input>", 185, 21},
        {"<input size=10>", 105, 21},
        {"<input size=1>", 33, 21},
        {"<input size=0 type=password>", 185, 21},
        {"<input type=checkbox>", 13, 13},
        {"<input type=radio>", 13, 13},
        {"<input type=submit value='Search this site'>", 107.125f, 21},
        {"<input type=button value=Go>", 33.78f, 21},
        {"<button>Click me</button>", 67.09f, 21},
        {"<select><option>One<option>Longer option</select>", 104, 19},
        {"<textarea></textarea>", 181, 36},
        {"<textarea cols=40 rows=5></textarea>", 341, 81},
        {"<input style='width:300px;height:40px'>", 308, 46},
        {"<button style='width:100px'>x</button>", 100, 21},
    };
    for (const Case& c : cases) {
        const PageRecords page(c.html);
        const FormRecords& r = page.records;
        ASSERT_EQ(r.controls.size(), 1u) << c.html;
        EXPECT_NEAR(r.controls[0].w, c.w, 1.0) << c.html;
        EXPECT_NEAR(r.controls[0].h, c.h, 1.0) << c.html;
    }
}

// Places on a line as Chromium gives them (relative to the paragraph's top): controls sit on
// the baseline of their text, a textarea, checkbox or radio on its bottom, with the margins
// of checkboxes and radios beside them.
TEST(FormControlSizes, PlacedOnTheBaselineAsBrowsersPlaceThem) {
    const PageRecords page(
        "<p>Name <input> <button>Go</button> <select><option>One</select> "
        "<input type=checkbox> <input type=radio> <textarea></textarea> end</p>",
        1000);
    const std::vector<std::array<float, 2>> expected = {
        {47.125f, 21}, {236.58f, 21}, {274.81f, 22}, {331.27f, 23}, {356.72f, 23}, {377.17f, 0},
    };
    const std::vector<ControlRecord>& c = page.records.controls;
    ASSERT_EQ(c.size(), expected.size());
    const float top = c.back().y;
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_NEAR(c[i].x, expected[i][0], 1.0) << i;
        EXPECT_NEAR(c[i].y - top, expected[i][1], 1.0) << i;
    }
}

TEST(FormControlSizes, HiddenAndUnshownControlsHaveNoBox) {
    const PageRecords page(
        "<input type=hidden name=h><div style='display:none'><input name=n></div>"
        "<input name=shown>");
    const FormRecords& r = page.records;
    ASSERT_EQ(r.controls.size(), 3u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(r.controls[i].w + r.controls[i].h + r.controls[i].x + r.controls[i].y, 0);
    EXPECT_GT(r.controls[2].w, 0);
}

// A fieldset's top border runs through its legend's middle and leaves the legend out; the
// content follows the legend (Chromium: legend at the fieldset's top, 87.6 px wide from
// x 16; an empty legend 4 px wide).
TEST(FormPainting, FieldsetLegendSitsOnTheTopBorder) {
    const std::vector<std::string> painted = boxes_of(
        "<fieldset><legend>Legend text</legend>x</fieldset>"
        "<fieldset><legend></legend>y</fieldset>");
    const std::vector<std::string> expected = {
        // the first fieldset: top border in two pieces beside the legend, then the sides
        "bg 2 8.6 14 2", "bg 103.62 8.6 894.38 2", "bg 996 10.6 2 43.4", "bg 2 54 996 2",
        "bg 2 10.6 2 43.4",
        // the empty legend leaves a gap of its padding
        "bg 2 56 14 2", "bg 20 56 978 2", "bg 996 58 2 34.8", "bg 2 92.8 996 2", "bg 2 58 2 34.8"};
    EXPECT_EQ(painted, expected);
}

std::string reading_document(std::string_view html, float width = 600) {
    return render_page(html, width, {.mode = RenderMode::Reading}).document;
}

TEST(FormDocument, ArraysFollowTheLinksInReadingModeOnly) {
    const std::string html = "<a href=/l>l</a><form action=/a><input name=q value='\"\\'></form>";
    const std::string reading = reading_document(html);
    EXPECT_EQ(checks::check_result_document(reading), "");
    const std::size_t links = reading.find("\"links\":[");
    const std::size_t forms = reading.find("],\"forms\":[{\"action\":\"/a\",\"method\":\"get\"");
    const std::size_t controls = reading.find("],\"controls\":[{\"form\":0,\"kind\":\"text\"");
    ASSERT_NE(links, std::string::npos);
    EXPECT_LT(links, forms);
    EXPECT_LT(forms, controls);
    EXPECT_NE(reading.find("\"value\":\"\\\"\\\\\""), std::string::npos);
    // The page's outline and breaks come last.
    EXPECT_TRUE(reading.ends_with("\"formenctype\":\"\"}],\"a11y\":[],\"breaks\":[]}"));
    EXPECT_NE(reading_document("<p>no form").find("\"forms\":[],\"controls\":[],"),
              std::string::npos);
    const std::string exact = render_page(html, 600).document;
    EXPECT_EQ(exact.find("forms"), std::string::npos);
    EXPECT_TRUE(exact.ends_with("]}"));
}

TEST(FormDocument, RoomHoldsFormHeavyPages) {
    std::string many = "<form action='/&quot;\\'>";
    for (int i = 0; i < 200; ++i)
        many += "<label>\x01名</label><select name='\"'><option>\"\\<option selected>" +
                std::string(50, '"') + "</select><textarea>\\\\\x02</textarea>";
    const std::vector<std::string> pages = {
        many,
        "<input value='" + std::string(5000, '\x1f') + "'>",
        "<form><form><input form=a id=a><button>" + std::string(300, '\\') + "</button>",
        "<select>" + std::string(2000, 'x') + "<option label='\"\"'>",
    };
    for (const std::string& html : pages) {
        for (const float width : {30.0f, 800.0f}) {
            EXPECT_EQ(checks::check_document_room(html, width, RenderMode::Reading), "");
            EXPECT_EQ(checks::check_result_document(reading_document(html, width)), "");
        }
    }
}

TEST(FormPainting, FieldsShowTheirTextAndPasswordsNever) {
    const std::string doc = reading_document(
        "<input value=shown><input placeholder=hint><input type=password value=secret>"
        "<button>Press</button><select><option>first<option selected>picked</select>"
        "<input value='" +
        std::string(400, 'w') + "'>");
    EXPECT_NE(doc.find("\"t\":\"shown\""), std::string::npos);
    EXPECT_NE(doc.find("\"c\":\"#757575\",\"w\":400,"), std::string::npos);  // the hint in grey
    EXPECT_NE(doc.find("\"t\":\"hint\""), std::string::npos);
    EXPECT_NE(doc.find("\"t\":\"\u2022\u2022\u2022\u2022\u2022\u2022\""), std::string::npos);
    EXPECT_NE(doc.find("\"t\":\"Press\""), std::string::npos);
    EXPECT_NE(doc.find("\"t\":\"picked\""), std::string::npos);
    // The select's arrow: rows of 7, 5, 3 and 1 pixels.
    EXPECT_NE(doc.find("\"w\":7,\"h\":1,\"c\":\"#000000\""), std::string::npos);
    // The password's value is only in its control record, never drawn.
    EXPECT_EQ(doc.find("secret"), doc.rfind("secret"));
    // A long value is cut to its box.
    const std::size_t cut = doc.find("\"t\":\"www") + 5;
    EXPECT_LT(doc.find('"', cut) - cut, 40u);
}

}  // namespace
}  // namespace ovix
