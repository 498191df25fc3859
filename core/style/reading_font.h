// The font shorthand in reading mode: [style] [variant] [weight] [stretch] size[/line-height]
// family-list, a system font keyword, or a keyword for the whole group.
#pragma once

#include <string_view>

#include "style/computed_style.h"
#include "style/reading_style.h"

namespace ovix {

// The cascade applies the size with the font-size declarations, before everything else, and
// the rest with the other declarations, each in cascade order.
enum class FontPart { Size, Rest };

// Applies `part` of a font shorthand (`value` trimmed, case kept). An unreadable value
// changes nothing; a readable one resets what it leaves out (weight, line-height) to normal.
// A system keyword (caption, menu, ...) resets the whole font to the defaults.
void apply_font_shorthand(ComputedStyle& style, const ComputedStyle& parent, std::string_view value,
                          FontPart part, FontSizeBases bases, PendingLineHeight& pending);

}  // namespace ovix
