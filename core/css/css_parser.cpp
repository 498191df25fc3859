// Placeholder until the style sheet parser lands.
#include "css/css_parser.h"

namespace ovix {

// The readers here ignore their text and return empty results, so callers get no rules, selectors
// or declarations whatever they pass in.
Stylesheet parse_stylesheet(std::string_view) { return {}; }
std::vector<Selector> parse_selector_list(std::string_view) { return {}; }
std::variant<Selector, SelectorError> parse_selector(std::string_view) {
    return SelectorError{"空选择器"};
}
std::vector<SimpleSelector> parse_compound(std::string_view) { return {}; }
std::vector<Declaration> parse_declarations(std::string_view) { return {}; }
Specificity specificity_of(const Selector&) { return {}; }

}  // namespace ovix
