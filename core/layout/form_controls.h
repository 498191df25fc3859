// Reading mode's sizes of form controls, as browsers give them by default: a text field by
// its size attribute, a textarea by cols and rows, a button by its caption, a select by its
// longest option, checkboxes and radios 13 px square; CSS width and height win.
#pragma once

#include <optional>

#include "layout/layout_context.h"
#include "layout/reading_replaced.h"
#include "layout/reading_text.h"

namespace ovix {

// The border box of a control drawn by the engine; none for other elements and image inputs
// (sized as images).
std::optional<BoxSize> form_control_size(const LayoutContext& ctx, NodeId node);

// A control's margins and its baseline's distance from its border box's top.
struct ControlPlace {
    Sides margin;
    float baseline = 0;
};
std::optional<ControlPlace> form_control_place(const LayoutContext& ctx, NodeId node,
                                               const BoxSize& border_box);

// A face's line as browsers make `line-height: normal` of it: its ascent, descent and line
// gap, each rounded to whole pixels.
struct ControlLine {
    float ascent = 0;
    float height = 0;
};
ControlLine control_line(ReadingFace face, float font_size);

}  // namespace ovix
