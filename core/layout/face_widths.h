// The generated table behind reading_text_width (face_widths_table.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "layout/reading_text.h"

namespace ovix::face_widths {

// The advances of the characters first..last, all from the face's font `source` (0 the Latin
// face, 1 the CJK face): `uniform` each when `listed` is -1, else advances[listed + c - first].
// In font units of that font.
struct WidthRange {
    char32_t first;
    char32_t last;
    std::uint8_t source;
    std::uint16_t uniform;
    std::int32_t listed;
};

// One face's ranges, sorted and disjoint; one of them lists U+0020..U+007E from the Latin face.
struct FaceWidths {
    std::span<const WidthRange> ranges;
    std::span<const std::uint16_t> advances;
    std::uint16_t units_per_em[2];
    std::string_view css_family;
};

const FaceWidths& face_widths(ReadingFace face);

}  // namespace ovix::face_widths
