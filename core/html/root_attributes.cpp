/*
 * Finds the attributes of the html and body start tags in a scan that builds no tree. The loop
 * passes over white space, comments, declarations, end tags and head content, and stops at the
 * body tag or at whatever starts a body without one. Names, attributes and raw text are split by
 * the tag scanner, as in the main reading loop. Attribute names in the result are views into the
 * text passed in, so that text must outlive them.
 */
#include "html/root_attributes.h"

#include "html/element_sets.h"
#include "html/html_integers.h"
#include "unicode/unicode.h"

namespace ovix::html {

RootAttributes read_root_attributes(std::string_view s) {
    RootAttributes roots;
    bool html_seen = false;
    std::vector<RawAttribute> attrs;
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (s[pos] != '<') {
            std::size_t next = s.find('<', pos);
            if (next == std::string_view::npos) next = s.size();
            for (std::size_t i = pos; i < next; ++i)
                if (!is_html_space(s[i])) return roots;  // text starts the body
            pos = next;
            continue;
        }
        const char after = pos + 1 < s.size() ? s[pos + 1] : '\0';
        if (after == '!' || after == '/') {
            // A comment, declaration or end tag: nothing of the body's.
            const bool comment = s.compare(pos + 1, 3, "!--") == 0;
            const std::size_t close = comment ? s.find("-->", pos + 4) : s.find('>', pos + 2);
            if (close == std::string_view::npos) return roots;
            pos = close + (comment ? 3 : 1);
            continue;
        }
        const std::size_t name_end = start_tag_name_end(s, pos + 1);
        if (name_end == pos + 1) return roots;  // a '<' of text
        // Lower-cased because find_raw_text_end below expects a lower-case name.
        const std::string name = to_lower(s.substr(pos + 1, name_end - pos - 1));
        const TagEnd tag = read_attributes(s, name_end, attrs);
        if (name == "body") {
            roots.body = attrs;
            return roots;
        }
        pos = tag.end;
        if (name == "html") {
            if (!html_seen) roots.html = attrs;
            html_seen = true;
            continue;
        }
        if (name == "head") continue;
        const std::uint8_t flags = element_flags(name);
        if (!(flags & kHeadContentElement)) return roots;
        if (flags & kRawTextElement) {
            // A `<body>` written inside raw text is not a tag, so the scan jumps to the element's
            // end tag.
            const std::size_t end = find_raw_text_end(s, pos, name);
            if (end == std::string_view::npos) return roots;
            pos = end;
        }
    }
    return roots;
}

}  // namespace ovix::html
