// The main reading loop: raw text, text, comments, declarations, end tags and start tags.
#include "html/html_parser.h"

#include <cassert>

#include "html/tag_scanner.h"
#include "html/tree_builder.h"

#include <vector>
#include "unicode/unicode.h"

namespace ovix {
namespace {

using html::TreeBuilder;

// Reads raw text from `pos` up to its end tag; returns where reading goes on.
std::size_t read_raw_text(std::string_view s, std::size_t pos, std::string_view name,
                          TreeBuilder& builder) {
    // Without an end tag the rest of the input is raw text. The position returned is that of the
    // end tag's own '<', so the main loop reads the tag next and closes the element.
    std::size_t end = html::find_raw_text_end(s, pos, name);
    if (end == std::string_view::npos) end = s.size();
    builder.append_text(pos, end);
    builder.flush_text();
    return end;
}

// `<!--`: everything up to the next `-->` (or the end) is one comment.
std::size_t read_comment(std::string_view s, std::size_t pos, TreeBuilder& builder) {
    builder.flush_text();
    builder.add_comment();
    // The search begins after the four characters of the opening, so the dashes of `<!-->` are not
    // counted again as part of a close.
    std::size_t close = s.find("-->", pos + 4);
    return close == std::string_view::npos ? s.size() : close + 3;
}

// `<!` with enough characters after it: a declaration up to the next `>`.
std::size_t read_declaration(std::string_view s, std::size_t pos, TreeBuilder& builder) {
    builder.flush_text();
    builder.add_doctype();
    std::size_t close = s.find('>', pos + 2);
    return close == std::string_view::npos ? s.size() : close + 1;
}

std::size_t read_end_tag(std::string_view s, std::size_t pos, TreeBuilder& builder) {
    builder.flush_text();
    std::size_t name_begin = pos + 2;
    std::size_t name_end = html::end_tag_name_end(s, name_begin);
    builder.end_tag(s.substr(name_begin, name_end - name_begin));
    // Whatever stands between the name and the next '>' is skipped unread, attributes included.
    // For `</>` the name is empty, which the builder ignores.
    std::size_t close = s.find('>', name_end);
    return close == std::string_view::npos ? s.size() : close + 1;
}

// Returns where reading goes on; sets `raw_name` when the element holds raw text.
std::size_t read_start_tag(std::string_view s, std::size_t pos, TreeBuilder& builder,
                           std::vector<html::RawAttribute>& attrs, std::string_view& raw_name) {
    builder.flush_text();
    std::size_t name_begin = pos + 1;
    std::size_t name_end = html::start_tag_name_end(s, name_begin);
    // No name after the '<', as in `a < b`: the '<' itself becomes text and reading resumes one
    // byte later, so the main loop still moves forward.
    if (name_end == name_begin) {
        builder.append_text(pos, pos + 1);
        return pos + 1;
    }
    const html::TagEnd tag = html::read_attributes(s, name_end, attrs);
    raw_name =
        builder.start_tag(s.substr(name_begin, name_end - name_begin), attrs, tag.self_closing);
    return tag.end;
}

// A title as browsers show it: inner runs of ASCII white space become one space.
std::string collapse_title(const std::string& title) {
    std::string out;
    out.reserve(title.size());
    bool space = false;
    for (const char c : title) {
        // A run of white space is only remembered here and written out when another character
        // follows, so runs at either end vanish: "  A \n B " gives "A B".
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

// The caller has already seen '!' at pos + 1; compare would throw if that position were past the
// end.
bool starts_comment(std::string_view s, std::size_t pos) {
    return s.compare(pos + 1, 3, "!--") == 0 && pos + 3 < s.size();
}

// Each turn of the loop consumes one piece of markup or text and moves `pos` past it. `attrs` is
// one buffer reused for all start tags, and `raw_name` carries a raw-text element's name from its
// start tag to the next turn.
Document parse(std::string_view s, bool copy, RenderMode mode) {
    const bool reading = mode == RenderMode::Reading;
    const html::RootAttributes roots =
        reading ? html::read_root_attributes(s) : html::RootAttributes{};
    // In exact mode no root attributes are handed over, so html and body carry none: the builder
    // drops those of their start tags.
    TreeBuilder builder(s, copy || reading, mode, reading ? &roots : nullptr);
    std::vector<html::RawAttribute> attrs;
    std::string_view raw_name;
    std::size_t pos = 0;
    while (pos < s.size()) {
        builder.note_progress(pos, s.size());
        if (!raw_name.empty()) {
            pos = read_raw_text(s, pos, raw_name, builder);
            // Must be cleared: `pos` now sits on the end tag, where another raw-text search would
            // match at once and the loop would stand still.
            raw_name = {};
            continue;
        }
        if (s[pos] != '<') {
            std::size_t next = s.find('<', pos);
            if (next == std::string_view::npos) next = s.size();
            builder.append_text(pos, next);
            pos = next;
            continue;
        }
        const char after = pos + 1 < s.size() ? s[pos + 1] : '\0';
        // Comments are tested first because they too begin with `<!`. A `<!` with too few
        // characters after it, such as `<!abc>` ending the input, falls through to read_start_tag,
        // which finds no name at '!' and makes the '<' text.
        if (after == '!' && starts_comment(s, pos)) {
            pos = read_comment(s, pos, builder);
        } else if (after == '!' && html::has_characters_after(s, pos, 8)) {
            pos = read_declaration(s, pos, builder);
        } else if (after == '/') {
            pos = read_end_tag(s, pos, builder);
        } else {
            pos = read_start_tag(s, pos, builder, attrs, raw_name);
        }
    }
    Document doc = builder.finish();
    assert(check_document_arena(doc));
    doc.title = reading ? collapse_title(document_title(doc)) : document_title(doc);
    return doc;
}

}  // namespace

Document parse_html(std::string_view html, RenderMode mode) {
    return parse(html, true, mode);
}

Document parse_html_borrowed(std::string_view html, RenderMode mode) {
    return parse(html, false, mode);
}

}  // namespace ovix
