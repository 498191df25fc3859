// What reading mode's cascade does differently: font sizes and white space inherit, a
// line-height length is resolved once and inherited as a length, underlines reach
// descendants, and each family becomes the list of faces the shell draws with.
#pragma once

#include <optional>
#include <string_view>

#include "style/apply_declaration.h"
#include "style/computed_style.h"

namespace ovix {

// The factor line-height: normal stands for (the root starts with it).
inline constexpr float kNormalLineHeight = 1.2f;

// A line-height declaration whose length waits for the element's final font size.
struct PendingLineHeight {
    std::optional<Length> length;
};

// What reading mode adds to inheritance, for `style` (the tag's user-agent style, with the
// inherited fields already taken from `parent`): the font size, and pre for the tags that
// default to it.
void inherit_reading_fields(ComputedStyle& style, const ComputedStyle& parent,
                            std::string_view tag);

// Whether the tag's width and height attributes are presentational hints (img).
bool takes_dimension_hints(std::string_view tag);

// The width and height attributes as the lowest-ranked author rules: a number, in pixels, or
// a percentage, with anything after it ignored (HTML's dimension values); absent or
// unreadable attributes change nothing.
void apply_dimension_hints(ComputedStyle& style, std::optional<std::string_view> width,
                           std::optional<std::string_view> height);

// What a font-size in reading mode is relative to besides the parent: the root's size (rem).
struct FontSizeBases {
    float parent = 16;
    float root = 16;
};

// Applies a line-height declaration as CSS computes it, and the font-size keywords and rem
// lengths exact mode does not read; false for anything else, which then applies as in exact
// mode.
bool apply_reading_property(ComputedStyle& style, Property property, std::string_view lower_value,
                            FontSizeBases bases, PendingLineHeight& pending);

// After every declaration of the element: the pending line-height length against its own
// font size, and the parent's underline carried down.
void finish_reading_style(ComputedStyle& style, const ComputedStyle& parent,
                          const PendingLineHeight& pending);

// The style the root's parent stands for in reading mode.
ComputedStyle reading_root_parent_style(ComputedStyle html_style);

}  // namespace ovix
