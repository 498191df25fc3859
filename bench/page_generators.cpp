/*
 * Builds the benchmark's HTML pages as strings, each from a fixed head and a small pattern
 * repeated until the text reaches a target size in bytes. Whole items are appended, so most pages
 * end a little past the target, and the same target gives the same page on each run. Two tables at
 * the end pair the generators with the names that the benchmark's command line selects.
 */
#include "page_generators.h"

#include <cstdint>

namespace ovix::bench {
namespace {

// Small deterministic generator so every run measures the same pages.
struct Lcg {
    // Each generator starts its own Lcg from this value, so a page does not depend on which pages
    // were built before it.
    std::uint32_t state = 12345;
    // Unsigned arithmetic wraps at 2^32, which is well defined and part of the sequence.
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

// Changing, adding or reordering words changes the pages, and with them any figures kept for
// comparison. The Chinese words bring in multi-byte text.
const char* const kWords[] = {"lorem",      "ipsum",  "dolor",  "sit", "amet",    "consectetur",
                              "adipiscing", "elit",   "sed",    "do",  "eiusmod", "tempor",
                              "incididunt", "ut",     "labore", "et",  "dolore",  "magna",
                              "aliqua",     "浏览器", "排版",   "引擎"};

void append_words(std::string& out, Lcg& rng, int count) {
    for (int i = 0; i < count; ++i) {
        // Spaces go between words only, so callers write their own around the run.
        if (i) out += ' ';
        out += kWords[rng.next() % (sizeof kWords / sizeof kWords[0])];
    }
}

// Defines the classes prefix0 to prefix(rules - 1) and leaves the body open. Callers must pick
// class numbers below the same count for their elements to be styled.
std::string head_with_rules(int rules, const char* prefix) {
    std::string out = "<!doctype html><html><head><title>bench</title><style>\n";
    for (int i = 0; i < rules; ++i) {
        // The remainder keeps the colour at six digits, 100000 to 999998. Rule 9 gets #100009, a
        // margin of 0px and a font size of 13px.
        out += "." + std::string(prefix) + std::to_string(i) + " { color: #" +
               std::to_string(100000 + i % 899999) + "; margin: " + std::to_string(i % 9) +
               "px 0; font-size: " + std::to_string(12 + i % 8) + "px }\n";
    }
    out += "</style></head><body>\n";
    return out;
}

}  // namespace

std::string article_page(std::size_t target) {
    Lcg rng;
    std::string out = head_with_rules(100, "a");
    out += "<h1>Article</h1>\n";
    for (int i = 0; out.size() < target; ++i) {
        // Paragraph 0 gets a heading too, so the article starts with a section and a new one
        // follows every 12 paragraphs.
        if (i % 12 == 0) out += "<h2 class=\"a" + std::to_string(i % 100) + "\">Section</h2>\n";
        out += "<p class=\"a" + std::to_string(rng.next() % 100) + "\">";
        append_words(out, rng, 40);
        out += " <a href=\"/p" + std::to_string(i) + "\">more</a> <b>";
        append_words(out, rng, 3);
        out += "</b> ";
        append_words(out, rng, 30);
        out += "</p>\n";
    }
    return out;
}

std::string many_rules_page(std::size_t target) {
    Lcg rng;
    std::string out = head_with_rules(2000, "c");
    // The 2000 rules alone take more than 100 KB, so a 64 KB target yields the style sheet with no
    // elements after it.
    for (int i = 0; out.size() < target; ++i) {
        out += "<div class=\"c" + std::to_string(rng.next() % 2000) + " c" +
               std::to_string(rng.next() % 2000) + "\"><span class=\"c" +
               std::to_string(rng.next() % 2000) + "\">item " + std::to_string(i) +
               "</span></div>\n";
    }
    return out;
}

std::string links_page(std::size_t target) {
    std::string out = "<!doctype html><title>links</title><style>a { color: #1a50ff }</style>\n";
    // No block element separates the links, so they all flow as one long inline run.
    for (int i = 0; out.size() < target; ++i)
        out += "<a href=\"https://example.org/page/" + std::to_string(i) + "\">link " +
               std::to_string(i) + "</a> \n";
    return out;
}

std::string dashboard_page(std::size_t target) {
    std::string out =
        "<!doctype html><title>dash</title><style>.row { display: flex; gap: 12px; "
        "align-items: center } .card { flex: 1; padding: 8px; border: 1px; background: "
        "#f4f5f8; border-radius: 8px } .col { display: flex; flex-direction: column; gap: 4px }"
        "</style>\n";
    for (int i = 0; out.size() < target; ++i) {
        out += "<div class=\"row\">";
        // Each row nests flex containers: the row holds four flexible cards, each with a column
        // inside. Row 2, card 3 reads "17 units" (2 * 7 + 3).
        for (int c = 0; c < 4; ++c)
            out += "<div class=\"card\"><div class=\"col\"><b>Metric " + std::to_string(c) +
                   "</b><span>" + std::to_string(i * 7 + c) + " units</span></div></div>";
        out += "</div>\n";
    }
    return out;
}

std::string table_page(std::size_t target) {
    Lcg rng;
    std::string out =
        "<!doctype html><title>table</title><style>td { text-align: right } th { background: "
        "#eef }</style>\n<table border=1 cellpadding=4><caption>Rows</caption><thead><tr>"
        "<th>#</th><th>Name</th><th>Value</th><th>Share</th><th>Note</th></tr></thead><tbody>\n";
    // All rows go into one table, so its column widths can depend on every one of them.
    for (int i = 1; out.size() < target; ++i) {
        out += "<tr><td>" + std::to_string(i) + "</td><td>";
        append_words(out, rng, 2);
        out += "</td><td>" + std::to_string(rng.next() % 1000000) + "</td><td>" +
               std::to_string(rng.next() % 100) + "." + std::to_string(rng.next() % 10) +
               "%</td><td>";
        // One to six words, so the last column's content differs in width from row to row.
        append_words(out, rng, 1 + static_cast<int>(rng.next() % 6));
        out += "</td></tr>\n";
    }
    out += "</tbody></table>\n";
    return out;
}

std::string deep_nesting_page(std::size_t target) {
    std::string out =
        "<!doctype html><title>deep</title><style>div div span { color: red } .x div { "
        "margin: 1px } div > div { padding: 0 }</style>\n";
    std::size_t levels = 0;
    while (out.size() < target) {
        // Two levels take 5 + 15 bytes, so 1 MB opens about 100,000 divs. None is closed, which
        // leaves that to the parser at the end of input.
        out += levels % 2 ? "<div class=\"x\">" : "<div>";
        ++levels;
    }
    out += "<span>bottom</span>";
    return out;
}

std::string open_script_page(std::size_t target) {
    // The "</scrip t>" in the repeated line only resembles an end tag, so the script runs to the
    // end of the page.
    std::string out = "<!doctype html><title>script</title><p>before</p><script>";
    while (out.size() < target) out += "var a = b < c && d > e; </scrip t> // no end tag\n";
    return out;
}

std::string lt_runs_page(std::size_t target) {
    std::string out = "<!doctype html><title>lt</title>";
    // The check keeps the unsigned subtraction from wrapping when the target is shorter than the
    // 32-byte head. Otherwise the page is exactly as long as the target.
    if (out.size() < target) out.append(target - out.size(), '<');
    return out;
}

std::string siblings_page(std::size_t target) {
    // Eight bytes per paragraph make about 131,000 siblings under one parent at 1 MB.
    std::string out = "<!doctype html><body>";
    while (out.size() < target) out += "<p>x</p>";
    return out;
}

std::string nested_divs_page(std::size_t target) {
    // Five bytes per level make about 209,000 open divs at 1 MB, with no text or styles.
    std::string out = "<!doctype html><body>";
    while (out.size() < target) out += "<div>";
    return out;
}

namespace {

// A style sheet of rules built by `rule(i)`, then `ancestors` nested divs (opened by
// `open_div(level)`), then spans of one word inside them, rules and spans taking half of
// the target each, so both grow with the page.
template <class Rule, class OpenDiv>
std::string rules_over_deep_spans(std::size_t target, int ancestors, Rule rule, OpenDiv open_div,
                                  const char* span = "<span>w</span>\n") {
    std::string out = "<!doctype html><title>rules</title><style>\n";
    // Doubling the target doubles both rules and spans, so testing every rule against every span
    // would cost four times as much.
    for (int i = 0; out.size() < target / 2; ++i) out += rule(i);
    out += "</style>\n";
    // The divs stay open, so every span that follows has all of them as ancestors.
    for (int level = 0; level < ancestors; ++level) out += open_div(level);
    while (out.size() < target) out += span;
    return out;
}

std::string plain_div(int) {
    return "<div>";
}

}  // namespace

std::string attribute_rules_page(std::size_t target) {
    // No element has a q attribute, so no rule matches, yet each ends in span and can be ruled out
    // only by its ancestors.
    return rules_over_deep_spans(
        target, 500, [](int i) { return "[q" + std::to_string(i) + "] span{color:#123}\n"; },
        plain_div);
}

// Every ancestor key is present, but in the wrong order: each rule's nearest x is the
// outermost div, and no c-class sits above it.
std::string far_ancestor_rules(std::size_t target, const char* span) {
    // A rule with a three-digit number is 26 bytes long. Longer numbers fit fewer rules, so at 1
    // MB the 20164 classes cover all of the roughly 19,100 rules.
    const int rules = static_cast<int>(target / 2 / 26);
    return rules_over_deep_spans(
        target, 500, [](int i) { return ".c" + std::to_string(i) + " .x span{color:#123}\n"; },
        [rules](int level) {
            if (level > 1) return std::string("<div>");
            if (level == 0) return std::string("<div class=\"x\">");
            // The second div carries every class. At 1 MB that list takes about 130 KB, which
            // comes out of the room for spans.
            std::string classes = "<div class=\"";
            for (int i = 0; i < rules; ++i)
                classes.append("c").append(std::to_string(i)).append(" ");
            return classes + "\">";
        },
        span);
}

std::string far_ancestor_rules_page(std::size_t target) {
    // Here all spans are children of the innermost div, unlike in the wrapped variant below.
    return far_ancestor_rules(target, "<span>w</span>\n");
}

std::string wrapped_far_ancestor_rules_page(std::size_t target) {
    // No two spans share a parent.
    return far_ancestor_rules(target, "<div><span>w</span></div>\n");
}

std::string universal_rules_page(std::size_t target) {
    // The * makes every element a candidate for every rule, but no element has a u class, so none
    // matches.
    return rules_over_deep_spans(
        target, 50, [](int i) { return ".u" + std::to_string(i) + " *{color:#123}\n"; }, plain_div);
}

// Rules that every span matches, over spans that each sit in a div of their own.
std::string type_rules_page(std::size_t target) {
    // With equal specificity the last rule wins, so each span has a long list of matches to
    // settle.
    return rules_over_deep_spans(
        target, 1, [](int) { return std::string("span{color:#123}\n"); }, plain_div,
        "<div><span>w</span></div>\n");
}

// Rules that every element matches.
std::string every_element_rules_page(std::size_t target) {
    return rules_over_deep_spans(
        target, 1, [](int) { return std::string("*{color:#123}\n"); }, plain_div);
}

std::string centred_flex_nesting_page(std::size_t target) {
    // Each level is a centred flex row of a tall empty item and the next level, so every
    // level moves everything inside it down.
    std::string out =
        "<!doctype html><title>flex</title><style>.r{display:flex;align-items:center}"
        ".t{min-height:100000000px}</style>\n";
    // These 500 levels take a fixed 18,000 bytes, so only the paragraphs grow with the target.
    for (int level = 0; level < 500; ++level) out += "<div class=\"r\"><div class=\"t\"></div>";
    // This div makes all the paragraphs one flex item; without it each would be an item of the
    // innermost row.
    out += "<div>";
    Lcg rng;
    while (out.size() < target) {
        out += "<p>";
        append_words(out, rng, 12);
        out += "</p>\n";
    }
    return out;
}

const std::vector<PageShape>& page_shapes() {
    // Built on the first call and kept until exit, so callers may hold the reference. A third
    // value caps the timed sizes in MB unless --max-mb is given.
    static const std::vector<PageShape> shapes = {
        {"article", article_page},
        {"rules2000", many_rules_page},
        {"links", links_page},
        {"dashboard", dashboard_page},
        {"table", table_page},
        {"deep", deep_nesting_page},
        {"open-script", open_script_page},
        {"attr-rules", attribute_rules_page, 1},
        {"far-rules", far_ancestor_rules_page, 1},
        {"far-wrapped", wrapped_far_ancestor_rules_page, 1},
        {"univ-rules", universal_rules_page, 1},
        {"type-rules", type_rules_page, 1},
        {"star-rules", every_element_rules_page, 1},
        {"flex-centred", centred_flex_nesting_page, 1},
    };
    return shapes;
}

const std::vector<PageShape>& hostile_shapes() {
    // The timing and memory runs do not go through this table; only --page looks shapes up here.
    static const std::vector<PageShape> shapes = {
        {"lt-runs", lt_runs_page},
        {"siblings", siblings_page},
        {"nested-divs", nested_divs_page},
    };
    return shapes;
}

}  // namespace ovix::bench
