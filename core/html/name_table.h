// Constant tables of rows keyed by a name, kept in ascending order so that a lookup is a
// binary search; `names_ascend` lets a static_assert hold a table to that order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace ovix {

template <class Row, std::size_t N>
constexpr bool names_ascend(const Row (&rows)[N], std::string_view Row::*name) {
    for (std::size_t i = 1; i < N; ++i)
        if (!(rows[i - 1].*name < rows[i].*name)) return false;
    return true;
}

// The row named `key`, or nullptr.
template <class Row, std::size_t N>
const Row* find_by_name(const Row (&rows)[N], std::string_view Row::*name, std::string_view key) {
    const Row* it =
        std::lower_bound(std::begin(rows), std::end(rows), key,
                         [name](const Row& row, std::string_view k) { return row.*name < k; });
    return it != std::end(rows) && it->*name == key ? it : nullptr;
}

}  // namespace ovix
