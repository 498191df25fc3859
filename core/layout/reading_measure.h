// Text widths in reading mode: the advances of the face the shell draws a run with, and
// the CSS font-family list that names that face.
#pragma once

#include <string>
#include <string_view>

#include "style/computed_style.h"

namespace ovix {

// What a run's width depends on, worked out once per style.
struct ReadingFont {
    float size = 16;
};

ReadingFont reading_font(const ComputedStyle& s);

// The advance of `text` in `font`, with no kerning.
float reading_text_width(std::string_view text, const ReadingFont& font);

// The family list the shell draws runs of style `s` with (the text command's `fam`).
std::string reading_font_family(const ComputedStyle& s);

}  // namespace ovix
