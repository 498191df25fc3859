// Counts live heap bytes of this process, to report a render's peak memory.
#pragma once

#include <cstddef>

namespace ovix::bench {

std::size_t live_heap_bytes();
std::size_t peak_heap_bytes();
void reset_peak_heap_bytes();

}  // namespace ovix::bench
