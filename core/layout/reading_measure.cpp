#include "layout/reading_measure.h"

#include "layout/text_measure.h"

namespace ovix {

// Until the faces' advance tables are in, the estimate stands in for them.
ReadingFont reading_font(const ComputedStyle& s) {
    return {s.font_size};
}

float reading_text_width(std::string_view text, const ReadingFont& font) {
    return measure_text(text, font.size);
}

std::string reading_font_family(const ComputedStyle& s) {
    return s.font_family;
}

}  // namespace ovix
