// Storage for the engine's large arrays (nodes, boxes, fragments), which a render fills
// front to back once: where the kernel offers it, such a block is backed by huge pages,
// so that filling it takes one page fault per 2 MB instead of one per 4 KB.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace ovix {

// Asks for huge pages over the whole 2 MB stretches of [data, data + bytes); a no-op
// where the platform has none. Best called before the block is first touched.
void advise_huge_pages(void* data, std::size_t bytes);

// A block of at least `bytes` for filling front to back. Where huge pages exist, a block of
// half a huge page or more is mapped on its own from a huge page boundary, so that it fills
// with a fault per 2 MB rather than per 4 KB (a fault costs far more than zeroing 4 KB).
// Free with free_large_block and the same size.
void* allocate_large_block(std::size_t bytes);
void free_large_block(void* data, std::size_t bytes);

template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocate_large_block(n * sizeof(T))); }
    void deallocate(T* data, std::size_t n) { free_large_block(data, n * sizeof(T)); }

    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace ovix
