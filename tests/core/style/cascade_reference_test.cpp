// The indexed cascade against a direct reading of the rules: every selector
// tested against every element, records sorted stably, on generated pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "css/css_parser.h"
#include "html/html_parser.h"
#include "reference/reference.h"
#include "style/apply_declaration.h"
#include "style/cascade.h"
#include "style/user_agent_style.h"
#include "style_test_support.h"

namespace ovix {
namespace {

using reference::matches_selector;

using testing_support::describe_changes;
using testing_support::DocBuilder;

// One declaration contributed by one matching selector. The pointer refers into the stylesheet's
// rules, so the sheet has to outlive the records.
struct Record {
    const Declaration* declaration;
    Specificity specificity;
    std::uint32_t order;
};

// Computes one node and then its children, since a child needs the finished style of its parent.
// The styles vector must already have an entry for each node, as results are stored by node id.
void reference_visit(const Document& doc, const Stylesheet& sheet, NodeId node,
                     const ComputedStyle& parent, std::vector<ComputedStyle>& styles) {
    if (doc.nodes[node].kind == NodeKind::Text) {
        // Text takes over the whole parent style, including fields that elements do not inherit
        // such as margins and borders; only display is replaced.
        styles[node] = parent;
        styles[node].display = Display::Inline;
        return;
    }
    const std::string_view tag = tag_name(doc, node);
    ComputedStyle s = user_agent_style(tag);
    const OwnInheritedFields own = user_agent_own_inherited_fields(tag);
    // The tag's own default wins over inheritance for these three fields, so an element whose
    // defaults set a colour does not take its parent's. Line height and alignment are always
    // inherited. Font size is not copied at all: the parent's size enters only as the base for em
    // and percentage values.
    if (!own.keeps(StyleField::color)) s.color = parent.color;
    if (!own.keeps(StyleField::font_family)) s.font_family = parent.font_family;
    if (!own.keeps(StyleField::font_weight)) s.font_weight = parent.font_weight;
    s.line_height = parent.line_height;
    s.text_align = parent.text_align;

    std::vector<Record> records;
    std::uint32_t order = 0;
    for (const Rule& rule : sheet.rules) {
        for (const Selector& selector : rule.selectors) {
            // Counted for every selector, matching or not, so order reflects the position in the
            // sheet. A rule with two matching selectors adds its declarations twice, which shows
            // with relative values: bolder applied twice takes 400 to 800.
            ++order;
            if (!matches_selector(doc, node, selector)) continue;
            for (const Declaration& d : rule.declarations)
                records.push_back({&d, specificity_of(selector), order});
        }
    }
    // Declarations from the same selector tie on both keys; the stable sort keeps them as written,
    // so the later one still wins.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.specificity != b.specificity) return a.specificity < b.specificity;
        return a.order < b.order;
    });
    for (const Record& r : records)
        apply_declaration(s, r.declaration->property, r.declaration->value, parent.font_size);
    // Applied after the sorted records, so the style attribute overrides any selector regardless
    // of specificity.
    if (const auto attribute = get_attr(doc, node, "style"))
        for (const Declaration& d : parse_declarations(*attribute))
            apply_declaration(s, d.property, d.value, parent.font_size);
    styles[node] = s;
    for (NodeId child : doc.nodes[node].children) reference_visit(doc, sheet, child, s, styles);
}

std::vector<ComputedStyle> reference_styles(const Document& doc, const Stylesheet& sheet) {
    std::vector<ComputedStyle> styles(doc.nodes.size(), default_style());
    // The root has no parent, so the defaults of the html tag stand in for one.
    reference_visit(doc, sheet, doc.root, user_agent_style("html"), styles);
    return styles;
}

// The array is taken by reference so that its length is deduced; the distribution includes both
// ends, hence N - 1.
template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

const char* const kTags[] = {"div", "p", "span", "a", "b", "li", "ul", "em"};
// x and X, like m and M among the ids, differ only in case, so both cascades have to treat case
// alike.
const char* const kClasses[] = {"x", "y", "z", "X"};
const char* const kIds[] = {"m", "n", "M"};
const char* const kAttributes[] = {"href", "title", "data-x"};

Document random_document(std::mt19937& rng) {
    DocBuilder b;
    std::vector<NodeId> elements{kBodyNode};
    for (int i = 0; i < 400; ++i) {
        // Parents come from the last eight elements, which makes the tree grow deep instead of
        // wide and gives ancestor selectors something to match.
        const NodeId parent = elements[std::uniform_int_distribution<std::size_t>(
            elements.size() > 8 ? elements.size() - 8 : 0, elements.size() - 1)(rng)];
        // Text nodes are not added to elements, so they never become parents.
        if (rng() % 5 == 0) {
            b.text(parent, "t");
            continue;
        }
        std::string classes;
        // Up to two names, possibly the same one twice, each followed by a space or a tab, to
        // exercise splitting of the class list.
        for (int c = 0, count = static_cast<int>(rng() % 3); c < count; ++c)
            classes += std::string(pick(rng, kClasses)) + (rng() % 2 ? " " : "\t");
        std::vector<Attr> attrs;
        if (!classes.empty()) attrs.push_back({"class", classes});
        if (rng() % 6 == 0) attrs.push_back({"id", pick(rng, kIds)});
        for (const char* name : kAttributes)
            if (rng() % 5 == 0) attrs.push_back({name, ""});
        // The relative values build on whatever the sheet left behind, so a wrong weight before
        // this point is carried along.
        if (rng() % 10 == 0) attrs.push_back({"style", "font-weight: bolder; font-size: 90%"});
        elements.push_back(b.element(parent, pick(rng, kTags), std::move(attrs)));
    }
    return b.doc();
}

// Four of the seven draws leave out the tag part, so many compounds consist of a class, id or
// attribute alone. If nothing was drawn, the universal selector keeps the text valid.
std::string random_compound(std::mt19937& rng) {
    std::string out;
    switch (rng() % 7) {
        case 0:
            out = "*";
            break;
        case 1:
        case 2:
            out = pick(rng, kTags);
            break;
        default:
            break;
    }
    if (rng() % 2) out += std::string(".") + pick(rng, kClasses);
    if (rng() % 5 == 0) out += std::string("#") + pick(rng, kIds);
    if (rng() % 4 == 0) out += std::string("[") + pick(rng, kAttributes) + "]";
    return out.empty() ? "*" : out;
}

std::string random_sheet(std::mt19937& rng) {
    // Bolder and lighter depend on the weight before them, and the pixel line height on the font
    // size, so a wrong order or a missed repeat changes the result. The two colours reveal which
    // rule came last.
    const char* const declarations[] = {
        "font-weight: bolder",
        "font-weight: lighter",
        "color: red",
        "color: blue",
        "font-size: 1.5em",
        "font-size: 12px",
        "margin-left: 3px",
        "display: none",
        "text-align: center",
        "line-height: 20px",
        "text-decoration: underline",
    };
    std::string sheet;
    for (int r = 0; r < 60; ++r) {
        for (int s = 0, count = 1 + static_cast<int>(rng() % 3); s < count; ++s) {
            if (s > 0) sheet += ", ";
            sheet += random_compound(rng);
            // Adds up to three further compounds, joined as child or descendant steps.
            for (int c = 0, depth = static_cast<int>(rng() % 4); c < depth; ++c)
                sheet += (rng() % 2 ? " > " : " ") + random_compound(rng);
        }
        sheet += " {";
        for (int d = 0, count = 1 + static_cast<int>(rng() % 2); d < count; ++d)
            sheet += std::string(pick(rng, declarations)) + ";";
        sheet += "}\n";
    }
    return sheet;
}

TEST(CascadeReference, IndexedCascadeMatchesDirectReading) {
    // The fixed seed repeats the same pages and sheets from run to run with a given standard
    // library.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 30; ++round) {
        const Document doc = random_document(rng);
        const std::string text = random_sheet(rng);
        const Stylesheet sheet = parse_stylesheet(text);
        const auto expected = reference_styles(doc, sheet);
        const auto actual = compute_styles(doc, sheet);
        ASSERT_EQ(actual.size(), expected.size());
        int mismatches = 0;
        // Stops after three differing nodes per round, since one wrong ancestor can spread to its
        // whole subtree.
        for (NodeId n = 0; n < doc.nodes.size() && mismatches < 3; ++n) {
            const std::string diff = describe_changes(expected[n], actual[n]);
            if (!diff.empty()) {
                ++mismatches;
                ADD_FAILURE() << "round " << round << " node " << n << ": " << diff << "\n" << text;
            }
        }
    }
}

// Takes both markup and rules through the HTML parser, with unquoted attributes and unclosed list
// items. The first list item matches both selectors of the padding rule, and the hover rule checks
// that both sides treat a pseudo-class alike.
TEST(CascadeReference, RealPageMatchesDirectReading) {
    const Document doc = parse_html(
        "<style>nav a{color:red} .menu > li a{font-weight:bolder} li:hover{color:blue}"
        " #top .x, .x{padding:1px} * {line-height:1.2}</style>"
        "<nav id=top><ul class=menu><li class=x><a href=/>Home</a><li><a>Docs</a></ul></nav>"
        "<!-- note --><p class='x y'>text <b>bold <a>link</a></b></p>");
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    const auto expected = reference_styles(doc, sheet);
    const auto actual = compute_styles(doc, sheet);
    for (NodeId n = 0; n < doc.nodes.size(); ++n)
        EXPECT_EQ(describe_changes(expected[n], actual[n]), "") << "node " << n;
}

// Long ancestor chains where the same compounds recur at many depths, so descendant
// steps start from ancestors in the middle of the chain, not only from the element.
TEST(CascadeReference, DeepChainsMatchDirectReading) {
    std::string html =
        "<style>[q1] span, [q2] i {color:red} .x .y span {font-weight:bolder}"
        " .a > .b .a span {font-size:2em} .b .a > .b * {margin-left:1px} div[q1] .a i {color:blue}"
        " * .y > span {text-align:center} .a .a .a .b .y i {line-height:3}"
        " [q2] > [q1] span, [q3] div span {text-decoration:underline}</style>";
    // The divs are never closed, so each level nests inside the one before. The different periods
    // make a, b, y, q1 and q2 recur at shifting distances, while x appears only at level 40 and
    // can match only below it. No div carries q3, so that selector must match nothing.
    for (int level = 0; level < 60; ++level) {
        std::string attrs;
        if (level % 3 == 0) attrs += " class=a";
        if (level % 5 == 1) attrs += " class='b y'";
        if (level % 7 == 2) attrs += " q1";
        if (level % 11 == 3) attrs += " q2 q1";
        if (level == 40) attrs += " class=x";
        html += "<div" + attrs + "><span>s</span><i>i</i>";
    }
    const Document doc = parse_html(html);
    const Stylesheet sheet = parse_stylesheet(collect_style_text(doc));
    const auto expected = reference_styles(doc, sheet);
    const auto actual = compute_styles(doc, sheet);
    for (NodeId n = 0; n < doc.nodes.size(); ++n)
        EXPECT_EQ(describe_changes(expected[n], actual[n]), "") << "node " << n;
}

}  // namespace
}  // namespace ovix
