// The natural sizes of a page's images as the callers outside the engine hand them over: a text
// of lines "WIDTH HEIGHT SRC", one image a line. WIDTH and HEIGHT are pixels (digits, with an
// optional fraction; "0 0" is an image that failed to load), SRC is the rest of the line, the
// src attribute as the page wrote it, with "\n" standing for a new-line and "\\" for a
// backslash (any other backslash is itself). Blank lines are skipped; a later line for the same
// SRC wins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "layout/image_sizes.h"

namespace ovix {

// Bounds of the text: more than a page shows, and small beside the page it comes with.
inline constexpr std::size_t kMostImageSizeLines = 10000;
inline constexpr std::size_t kMostImageSrcBytes = 65536;
inline constexpr std::size_t kMostImageSizeTextBytes = std::size_t{16} << 20;
inline constexpr double kMostImageSide = 100000;

struct ImageSizesRead {
    ImageSizes sizes;
    std::string error;  // empty when the whole text was read
};

// The sizes of `text`, or the first reason it cannot be read (with no sizes).
ImageSizesRead read_image_size_lines(std::string_view text);

}  // namespace ovix
