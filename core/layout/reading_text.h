// Text widths in reading mode: the advances of the faces the shell draws each run with, from a
// table generated from those faces (scripts/gen_face_widths.js). No kerning and no ligature
// spacing: the shell draws with kerning off, so a run measures the sum of its characters.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovix {

// One face of reading mode: a Latin face with a CJK face behind it.
enum class ReadingFace : std::uint8_t { Sans, SansBold, Serif, SerifBold, Mono, MonoBold };

// The face for a computed font-family list and weight: the first family in the list that names
// a sans-serif, serif or monospace face decides (sans-serif when none does); 600 and heavier is
// bold, as the shell draws it.
ReadingFace reading_face(std::string_view font_family, std::uint16_t font_weight);

// The CSS font-family list the shell draws a face's runs with (a text command's `fam`).
std::string_view reading_face_family(ReadingFace face);

// The advance of one character, as a fraction of the font size.
float reading_advance_em(char32_t c, ReadingFace face);

// The width of `text` (UTF-8) at `font_size` in `face`: the sum of its characters' advances.
float reading_text_width(std::string_view text, ReadingFace face, float font_size);

// The same with each advance rounded to whole pixels first, as a canvas measures where glyphs are
// placed on whole pixels (WebKitGTK at a device scale below 2).
float reading_text_width_whole_pixels(std::string_view text, ReadingFace face, float font_size);

}  // namespace ovix
