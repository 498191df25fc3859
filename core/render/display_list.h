// Painting commands and link rectangles, in the order they are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "style/computed_style.h"

namespace ovix {

enum class CommandKind : std::uint8_t { Bg, Border, Text, Img };

struct DisplayCommand {
    CommandKind kind = CommandKind::Bg;
    float x = 0;
    float y = 0;  // baseline for Text
    float w = 0;  // unused for Text
    float h = 0;  // unused for Text
    Color color;
    float radius = 0;                 // Bg
    Sides widths{0, 0, 0, 0};         // Border: top, right, bottom, left
    float size = 0;                   // Text: font size
    std::uint16_t weight = 400;       // Text
    std::string family;               // Text
    std::string text;                 // Text: the run; Img: the source address
    bool underline = false;           // Text
    std::uint8_t align = 0;           // Text: 0 left, 1 center, 2 right or justify
};

struct LinkRegion {
    std::string href;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

}  // namespace ovix
