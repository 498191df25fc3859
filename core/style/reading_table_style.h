// Reading mode's tables in the cascade: the user agent's table styles, the table display
// keywords, border-collapse, border-spacing and vertical-align, and the table attributes
// browsers read as presentational hints (width, border, cellpadding, cellspacing, bgcolor,
// align, valign, nowrap).
#pragma once

#include <string_view>

#include "html/document.h"
#include "style/apply_declaration.h"
#include "style/computed_style.h"

namespace ovix {

// The user agent's table styles for `tag`, after the borders are started; the cells' hints
// come from their table through `parent`.
void start_reading_table_style(ComputedStyle& style, const ComputedStyle& parent,
                               std::string_view tag);

// Whether the element has table attributes read as hints (its style is then never shared).
bool takes_table_hints(std::string_view tag, const Document& doc, NodeId node);

// The element's table attributes, as the lowest-ranked author rules.
void apply_table_hints(ComputedStyle& style, std::string_view tag, const Document& doc,
                       NodeId node);

// Applies a table declaration (display's table keywords included); false for anything else.
bool apply_reading_table_property(ComputedStyle& style, Property property, std::string_view lower);

inline bool is_table_part(const ComputedStyle& s) {
    return s.table_role != TableRole::None && s.display != Display::None;
}

}  // namespace ovix
