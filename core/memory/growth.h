// How far to grow a list that fills as the input is read, once it is full.
#pragma once

#include <cstddef>
#include <optional>

namespace ovix {

// The capacity to reserve for a full list of `size` entries expected to reach `projected`
// by the end of its input: 5 % above that, but no more than double while the projection
// rests on too small a sample (`fair_sample` false), and double without a projection; at least
// an eighth more. Each growth touches fresh memory, so one right-sized step beats several
// doublings.
inline std::size_t grown_capacity(std::size_t size, std::optional<double> projected,
                                  bool fair_sample) {
    const std::size_t least = size + size / 8 + 16;
    const std::size_t most = 2 * size + 16;
    std::size_t want = most;
    if (projected) {
        want = static_cast<std::size_t>(*projected * 1.05) + 16;
        if (want > most && !fair_sample) want = most;
    }
    return want < least ? least : want;
}

}  // namespace ovix
