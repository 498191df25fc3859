// The parsed page style sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovix {

enum class SimpleSelectorKind : std::uint8_t { Type, Class, Id, Attribute, Universal };

struct SimpleSelector {
    SimpleSelectorKind kind = SimpleSelectorKind::Universal;
    std::string name;
};

using CompoundSelector = std::vector<SimpleSelector>;

enum class Combinator : std::uint8_t { Descendant, Child };

struct Specificity {
    std::uint32_t ids = 0;
    std::uint32_t classes = 0;  // classes and attributes
    std::uint32_t types = 0;
    friend auto operator<=>(const Specificity&, const Specificity&) = default;
};

struct Selector {
    std::vector<CompoundSelector> compounds;  // never empty
    std::vector<Combinator> combinators;      // compounds.size() - 1 entries
};

struct Declaration {
    std::string property;  // trimmed, lower case, never empty
    std::string value;     // trimmed, never empty
};

struct Rule {
    std::vector<Selector> selectors;  // never empty
    std::vector<Declaration> declarations;
};

struct Stylesheet {
    std::vector<Rule> rules;
};

}  // namespace ovix
