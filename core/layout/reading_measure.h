// Text widths in reading mode, as layout asks for them: each style's face worked out once, the
// advances of that face (reading_text.h), and the family list the shell draws it with.
#pragma once

#include <string>
#include <string_view>

#include "layout/reading_text.h"
#include "render_mode.h"
#include "style/computed_style.h"

namespace ovix {

// What a run's width depends on, worked out once per style.
struct ReadingFont {
    ReadingFace face = ReadingFace::Sans;
    float size = 16;
    AdvanceGrid grid = AdvanceGrid::Fractional;
};

inline ReadingFont reading_font(const ComputedStyle& s, AdvanceGrid grid) {
    return {reading_face(s.font_family, s.font_weight), s.font_size, grid};
}

// The advance of `text` in `font`, with no kerning.
inline float reading_text_width(std::string_view text, const ReadingFont& font) {
    if (font.grid == AdvanceGrid::WholePixels)
        return reading_text_width_whole_pixels(text, font.face, font.size);
    return reading_text_width(text, font.face, font.size);
}

// The family list the shell draws runs of style `s` with (the text command's `fam`).
inline std::string reading_font_family(const ComputedStyle& s) {
    return std::string(reading_face_family(reading_face(s.font_family, s.font_weight)));
}

}  // namespace ovix
