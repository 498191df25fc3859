// Built-in starting styles by tag name: the display group from the element table
// (html/element_sets.h), then the tag's own settings.
#pragma once

#include <string_view>

#include "style/computed_style.h"

namespace ovix {

// The size of an image (and of any inline block) that no px width or height sizes.
inline constexpr float kImageWidth = 120;
inline constexpr float kImageHeight = 90;

// The style every element of this tag starts from; unknown and empty names
// get default_style().
ComputedStyle user_agent_style(std::string_view tag);

// Inherited fields that a tag sets itself: these keep the tag's value instead
// of the parent's.
struct OwnInheritedFields {
    std::uint64_t bits = 0;  // bit StyleField f: the tag keeps field f

    static constexpr OwnInheritedFields of(StyleField field) {
        return {std::uint64_t{1} << static_cast<unsigned>(field)};
    }
    constexpr bool keeps(StyleField field) const {
        return (bits >> static_cast<unsigned>(field)) & 1;
    }
};
OwnInheritedFields user_agent_own_inherited_fields(std::string_view tag);

#define OVIX_COUNT_STYLE_FIELD(type, name, initial, inheritance) +1
static_assert(0 OVIX_STYLE_FIELDS(OVIX_COUNT_STYLE_FIELD) <= 64,
              "OwnInheritedFields has a bit for each style field");
#undef OVIX_COUNT_STYLE_FIELD

}  // namespace ovix
