// The module's memory limit and its way out when an allocation cannot be met.
#pragma once

#include <cstdint>

namespace ovix::wasm {

// The most linear memory the module grows to. The largest pages the engine renders at all
// (its result document is bounded) need well under half of it.
inline constexpr std::uintptr_t kMemoryCap = std::uintptr_t{1} << 30;

// Stores the out-of-memory failure document in the error buffer and traps: the call in
// progress ends there and the instance is left for the caller to discard.
[[noreturn]] void fail_out_of_memory();

}  // namespace ovix::wasm
