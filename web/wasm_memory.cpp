// How the module gets memory, and what happens when it cannot.
//
// The C++ library is built without exceptions, so its operator new hands back a null
// pointer when malloc fails, and the engine would then write through it. Address 0 is
// ordinary linear memory here (the stack, then the data and the heap), so such writes
// corrupt the allocator's lists, which the C library does not check: later calls trap
// or loop for good. Every allocation that cannot be met ends the call with a trap instead.
//
// The C library grows the memory through sbrk. This one stops at a cap, so that a page
// that needs too much fails after a short while rather than after the memory has grown
// towards 4 GiB (where the size in bytes no longer fits the 32-bit address space).
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "wasm_memory.h"

namespace {

constexpr std::uintptr_t kPageSize = 65536;

// The break: the end of the memory handed to the allocator so far (0 until the first call).
// The memory itself grows ahead of it in steps of an eighth of its size, because every
// grow costs the embedder a few milliseconds, and the allocator alone would grow in
// single pages.
std::uintptr_t g_break = 0;

void* allocate_or_fail(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) ovix::wasm::fail_out_of_memory();
    return block;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    void* block = nullptr;
    if (posix_memalign(&block, align < sizeof(void*) ? sizeof(void*) : align,
                       size == 0 ? 1 : size) != 0) {
        return nullptr;
    }
    return block;
}

void* allocate_aligned_or_fail(std::size_t size, std::align_val_t alignment) {
    void* block = allocate_aligned(size, alignment);
    if (block == nullptr) ovix::wasm::fail_out_of_memory();
    return block;
}

}  // namespace

extern "C" void* sbrk(std::intptr_t increment) {
    const std::uintptr_t size = __builtin_wasm_memory_size(0) * kPageSize;
    if (g_break == 0) g_break = size;
    if (increment == 0) return reinterpret_cast<void*>(g_break);
    const auto step = static_cast<std::uintptr_t>(increment);
    if (increment < 0 || step > ovix::wasm::kMemoryCap - g_break) {
        errno = ENOMEM;
        return reinterpret_cast<void*>(-1);
    }
    const std::uintptr_t end = g_break + step;
    if (end > size) {
        const std::uintptr_t needed = (end - size + kPageSize - 1) / kPageSize;
        const std::uintptr_t ahead = (ovix::wasm::kMemoryCap - size) / kPageSize;
        const std::uintptr_t wanted = std::max(needed, std::min(size / 8 / kPageSize, ahead));
        if (__builtin_wasm_memory_grow(0, wanted) == SIZE_MAX &&
            __builtin_wasm_memory_grow(0, needed) == SIZE_MAX) {
            errno = ENOMEM;
            return reinterpret_cast<void*>(-1);
        }
    }
    const std::uintptr_t previous = g_break;
    g_break = end;
    return reinterpret_cast<void*>(previous);
}

void* operator new(std::size_t size) {
    return allocate_or_fail(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_fail(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_aligned_or_fail(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_aligned_or_fail(size, alignment);
}

// The nothrow forms may fail: their callers (temporary buffers of the stable sorts) then
// fall back to a slower way that needs no extra memory.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
