// What reading mode draws for a form control inside its box: the text it shows (a field's
// value or its placeholder in grey, a password as bullets, a caption, a select's option),
// cut to the box, and a checkbox's or radio's mark.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "html/document.h"
#include "layout/layout_tree.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

struct ControlTextLine {
    std::string text;
    float x = 0;
    float baseline = 0;
};

struct ControlPaint {
    std::vector<ControlTextLine> lines;
    Color color;
    bool toggle = false;  // a checkbox or radio: a frame and, when checked, a mark
    bool round = false;   // a radio
    bool checked = false;
    bool arrow = false;  // a select: a small down arrow at its right
};

// None for a box that is not a control the engine draws (image inputs are images).
std::optional<ControlPaint> control_paint(const LayoutBox& box, const LayoutTree& tree,
                                          const Document& doc, const StyleTable& styles);

}  // namespace ovix
