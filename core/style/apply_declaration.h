// Applying one declaration to a style.
#pragma once

#include <string_view>

#include <cstdint>

#include "style/computed_style.h"

namespace ovix {

// A property the engine reads, as its row in the property table of apply_declaration.cpp.
using Property = std::uint8_t;
inline constexpr Property kUnknownProperty = 0xFF;

// `name` already trimmed and lower case; exact comparison.
Property property_from_name(std::string_view name);

// `property` trimmed and lower case, `value` trimmed with its case kept.
// Unknown properties and unusable values leave `style` unchanged, except
// where a property resets its field on an unreadable value.
void apply_declaration(ComputedStyle& style, std::string_view property, std::string_view value,
                       float parent_font_size);

// The same with the property already resolved and the value already lower-cased
// (`lower_value` is the lower-case form of `value`), so a style sheet can
// prepare its declarations once.
void apply_property(ComputedStyle& style, Property property, std::string_view value,
                    std::string_view lower_value, float parent_font_size);

}  // namespace ovix
