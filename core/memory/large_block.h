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

template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t n) {
        void* data = ::operator new(n * sizeof(T));
        advise_huge_pages(data, n * sizeof(T));
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t) { ::operator delete(data); }

    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace ovix
