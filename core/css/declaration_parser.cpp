// Declaration blocks: rule bodies and style attributes.
#include "css/css_parser.h"
#include "css/css_text.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// End of a value that starts at `from`: the first ";" or "}" outside quotes.
std::size_t find_value_end(css::Text text, std::size_t from) {
    // Holds the quote character that opened the current string, or 0 outside one. Only the same
    // character closes it, so the apostrophe in "it's" is plain text, and an unclosed quote runs
    // the value to the end.
    char32_t quote = 0;
    for (std::size_t j = from; j < text.size(); ++j) {
        const char32_t c = text[j];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == U'"' || c == U'\'') {
            quote = c;
        } else if (c == U';' || c == U'}') {
            return j;
        }
    }
    return text.size();
}

}  // namespace

namespace css {

std::vector<Declaration> read_declarations(Text text) {
    std::vector<Declaration> out;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && (is_white_space(text[i]) || text[i] == U';')) ++i;
        // Comments are skipped only here, where a declaration may begin; one inside a value stays
        // part of that value.
        if (comment_starts_at(text, i)) {
            i = skip_comment(text, i);
            continue;
        }
        if (i >= text.size()) break;
        const std::size_t colon = find_from(text, i, U':');
        if (colon == Text::npos) break;
        const std::size_t end = find_value_end(text, colon + 1);
        const Text property = trim(text.substr(i, colon - i));
        const Text value = trim(text.substr(colon + 1, end - colon - 1));
        if (!property.empty() && !value.empty())
            out.push_back(Declaration{to_lower_utf8(property), to_utf8(value)});
        // Steps over the ";" or "}" that ended the value, so "a:1}b:2" gives two declarations: the
        // value ends at 3 and reading resumes at 4.
        i = end < text.size() ? end + 1 : text.size();
    }
    return out;
}

}  // namespace css

std::vector<Declaration> parse_declarations(std::string_view block) {
    // The decoded text lives only until this call returns, which is enough because each
    // declaration holds UTF-8 copies.
    return css::read_declarations(decode_utf8(block));
}

}  // namespace ovix
