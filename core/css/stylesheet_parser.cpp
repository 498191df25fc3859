// The rule loop: comments, selector text, brace-balanced body.
#include "css/css_parser.h"
#include "css/css_text.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// `open` is the position of the block's "{"; returns the position of the
// closing "}" or the end of the text when the block never closes.
std::size_t find_block_end(css::Text text, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t j = open + 1; j < text.size(); ++j) {
        if (text[j] == U'{') {
            ++depth;
        } else if (text[j] == U'}') {
            if (depth == 0) return j;
            --depth;
        }
    }
    return text.size();
}

}  // namespace

Stylesheet parse_stylesheet(std::string_view source) {
    const std::u32string decoded = decode_utf8(source);
    const css::Text text = decoded;
    Stylesheet sheet;
    std::size_t i = 0;
    while (true) {
        i = css::skip_white_space(text, i);
        if (css::comment_starts_at(text, i)) {
            i = css::skip_comment(text, i);
            continue;
        }
        if (i >= text.size()) break;
        const std::size_t open = css::find_from(text, i, U'{');
        if (open == css::Text::npos) break;
        const std::size_t close = find_block_end(text, open);
        std::vector<Selector> selectors = css::read_selector_list(text.substr(i, open - i));
        if (!selectors.empty()) {
            Rule rule;
            rule.selectors = std::move(selectors);
            rule.declarations = css::read_declarations(text.substr(open + 1, close - open - 1));
            sheet.rules.push_back(std::move(rule));
        }
        i = close < text.size() ? close + 1 : text.size();
    }
    return sheet;
}

}  // namespace ovix
