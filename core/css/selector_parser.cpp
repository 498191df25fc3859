// Selector lists, selectors, compounds and their specificity.
#include "css/css_parser.h"
#include "css/css_text.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

bool is_name_char(char32_t c) {
    return c == U'-' || c == U'_' || is_alphanumeric(c);
}

bool starts_type_name(char32_t c) {
    const bool ascii_letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    // Digits are name characters but cannot start a type name, so "1a" skips the "1" and reads
    // type "a". 0xAA is the first letter past ASCII, which spares lower code points the Unicode
    // lookup.
    return ascii_letter || c == U'_' || c == U'-' || (c >= 0xAA && is_alphabetic(c));
}

std::size_t name_end(css::Text text, std::size_t i) {
    while (i < text.size() && is_name_char(text[i])) ++i;
    return i;
}

// Reads one token free of white space from left to right, each branch moving `i` past what it
// consumed. Characters that start nothing are dropped, so the result can be empty and callers must
// check for that.
std::vector<SimpleSelector> parse_compound_text(css::Text token) {
    std::vector<SimpleSelector> out;
    std::size_t i = 0;
    while (i < token.size()) {
        const char32_t c = token[i];
        if (c == U'#' || c == U'.') {
            const std::size_t end = name_end(token, i + 1);
            const auto kind = c == U'#' ? SimpleSelectorKind::Id : SimpleSelectorKind::Class;
            out.push_back({kind, css::to_utf8(token.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == U'*') {
            out.push_back({SimpleSelectorKind::Universal, {}});
            ++i;
        } else if (c == U'[') {
            std::size_t close = css::find_from(token, i + 1, U']');
            // Without a closing "]" the attribute takes the rest of the token.
            if (close == css::Text::npos) close = token.size();
            const css::Text inside = css::trim(token.substr(i + 1, close - i - 1));
            out.push_back({SimpleSelectorKind::Attribute, css::to_utf8(inside)});
            i = close < token.size() ? close + 1 : token.size();
        } else if (starts_type_name(c)) {
            const std::size_t end = name_end(token, i);
            // Type names are lowercased, while class and id names keep the case they were written
            // in.
            out.push_back({SimpleSelectorKind::Type, css::to_lower_utf8(token.substr(i, end - i))});
            i = end;
        } else {
            // ":", "(", "+", "~", quotes, a stray ">" and the like mean nothing here, so
            // `ul>li` is one compound that no element matches; browsers read a child
            // selector (core/README.md, deliberate differences).
            ++i;
        }
    }
    return out;
}

// The tokens are views into `text` and are never empty, which lets the caller look at a token's
// front without a check.
std::vector<css::Text> split_at_white_space(css::Text text) {
    std::vector<css::Text> tokens;
    std::size_t i = 0;
    while (true) {
        i = css::skip_white_space(text, i);
        if (i >= text.size()) break;
        std::size_t end = i;
        while (end < text.size() && !is_white_space(text[end])) ++end;
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// One selector; an empty one, or one whose tokens yield nothing, has no compounds.
Selector parse_selector_text(css::Text text) {
    Selector selector;
    bool child = false;
    for (css::Text token : split_at_white_space(text)) {
        // A ">" counts as a combinator only at the start of a token. In "ul > li" it is a token of
        // its own and in "ul >li" it is cut off the front of "li"; both end up as a Child
        // combinator.
        if (token.front() == U'>') {
            child = true;
            token.remove_prefix(1);
        }
        std::vector<SimpleSelector> compound = parse_compound_text(token);
        // Skipping here leaves `child` set, so a ">" standing alone still applies to the next
        // token that yields a compound.
        if (compound.empty()) continue;
        // The first compound gets no combinator, even after a leading ">", which keeps the
        // combinators one fewer than the compounds.
        if (!selector.compounds.empty())
            selector.combinators.push_back(child ? Combinator::Child : Combinator::Descendant);
        selector.compounds.push_back(std::move(compound));
        child = false;
    }
    return selector;
}

}  // namespace

namespace css {

std::vector<Selector> read_selector_list(Text text) {
    std::vector<Selector> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = find_from(text, start, U',');
        const std::size_t end = comma == Text::npos ? text.size() : comma;
        Selector selector = parse_selector_text(trim(text.substr(start, end - start)));
        // Pieces without compounds are dropped, so "a,,b" gives two selectors and the rest of the
        // list survives an empty entry. This also upholds the rule that a stored selector has at
        // least one compound.
        if (!selector.compounds.empty()) out.push_back(std::move(selector));
        if (comma == Text::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace css

std::vector<Selector> parse_selector_list(std::string_view text) {
    return css::read_selector_list(decode_utf8(text));
}

// Adds up the simple selectors of all compounds; combinators and "*" count for nothing. For
// example, "ul#nav .item[href]" gives 1 id, 2 classes (the class and the attribute) and 1 type.
Specificity specificity_of(const Selector& selector) {
    Specificity s;
    for (const CompoundSelector& compound : selector.compounds) {
        for (const SimpleSelector& simple : compound) {
            switch (simple.kind) {
                case SimpleSelectorKind::Id:
                    ++s.ids;
                    break;
                case SimpleSelectorKind::Class:
                case SimpleSelectorKind::Attribute:
                    ++s.classes;
                    break;
                case SimpleSelectorKind::Type:
                    ++s.types;
                    break;
                case SimpleSelectorKind::Universal:
                    break;
            }
        }
    }
    return s;
}

}  // namespace ovix
