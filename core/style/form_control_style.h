// Reading mode's user-agent style of form controls, fieldsets and legends, as browsers give
// it before any rule of the page.
#pragma once

#include <optional>
#include <string_view>

#include "style/computed_style.h"

namespace ovix {

// Whether the tag's style depends on its type attribute, so that it is never shared with
// another element of the same tag.
bool style_reads_type(std::string_view tag);

// The defaults for `tag` (with its type attribute) over the tag's user-agent style; nothing
// for a tag that is not a control, fieldset or legend.
void apply_form_control_defaults(ComputedStyle& style, std::string_view tag,
                                 std::optional<std::string_view> type);

}  // namespace ovix
