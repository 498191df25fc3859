// How a page is read and set: exact keeps the engine's own coarse rules, reading follows
// what browsers do with the same subset (references, white space, line breaking, ...).
#pragma once

#include <cstdint>

namespace ovix {

enum class RenderMode : std::uint8_t { Exact, Reading };

// Where reading mode places a run's characters: at their fractional advances, or with each
// advance rounded to whole pixels, as a canvas that puts glyphs on whole pixels measures them
// (WebKitGTK below device scale 2). Exact mode ignores it.
enum class AdvanceGrid : std::uint8_t { Fractional, WholePixels };

}  // namespace ovix
