// The resolved style of one node, indexed by node id.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace ovix {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class LengthUnit : std::uint8_t { Auto, Px, Em, Percent };

struct Length {
    LengthUnit unit = LengthUnit::Auto;
    float value = 0;
    friend bool operator==(const Length&, const Length&) = default;
};

enum class Display : std::uint8_t { Block, Inline, InlineBlock, Flex, None };

enum class TextAlign : std::uint8_t { Left, Center, Right, Justify };

// How white space and new-lines in text are set (read in reading mode only).
enum class WhiteSpace : std::uint8_t { Normal, Pre, PreWrap, PreLine, NoWrap };

// Sides are stored top, right, bottom, left.
enum Side : std::uint8_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
using Sides = std::array<float, 4>;

struct ComputedStyle {
    Display display = Display::Inline;
    Color color{24, 26, 32};
    std::optional<Color> background;
    std::string font_family = "system-ui";
    float font_size = 16;
    std::uint16_t font_weight = 400;
    bool underline = false;
    float line_height = 1.4f;
    TextAlign text_align = TextAlign::Left;
    Length width;
    Length height;
    float min_width = 0;
    float max_width = std::numeric_limits<float>::max();
    float min_height = 0;
    float max_height = std::numeric_limits<float>::max();
    Sides margin{0, 0, 0, 0};
    std::array<bool, 4> margin_auto{false, false, false, false};
    Sides padding{0, 0, 0, 0};
    Sides border_width{0, 0, 0, 0};
    Color border_color{0, 0, 0};
    float border_radius = 0;
    bool flex_row = true;
    float flex_grow = 0;
    float column_gap = 0;
    float row_gap = 0;
    TextAlign justify_content = TextAlign::Left;
    TextAlign align_items = TextAlign::Left;
    // Reading mode only; exact mode sets text without them. Inherited there.
    WhiteSpace white_space = WhiteSpace::Normal;
    // A line-height given as a length, in px (em and % taken of the element's own size),
    // which descendants inherit as that length; 0 when `line_height` is the factor.
    float line_height_px = 0;
};

inline ComputedStyle default_style() {
    return ComputedStyle{};
}

}  // namespace ovix
