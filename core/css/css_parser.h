// Small forgiving CSS reader: rules, selectors and declaration blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "css/stylesheet.h"

namespace ovix {

Stylesheet parse_stylesheet(std::string_view text);

std::vector<Selector> parse_selector_list(std::string_view text);

std::vector<Declaration> parse_declarations(std::string_view block);

Specificity specificity_of(const Selector& selector);

}  // namespace ovix
