// A render its caller may abandon: the caller owns the flag and sets it from any thread; the
// engine reads it between stages and every so often inside its long loops.
#pragma once

#include <atomic>

namespace ovix {

inline bool cancel_requested(const std::atomic<bool>* flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

}  // namespace ovix
