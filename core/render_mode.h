// How a page is read and set: exact keeps the engine's own coarse rules, reading follows
// what browsers do with the same subset (references, white space, line breaking, ...).
#pragma once

#include <cstdint>

namespace ovix {

enum class RenderMode : std::uint8_t { Exact, Reading };

}  // namespace ovix
