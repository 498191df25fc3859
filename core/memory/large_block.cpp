#include "memory/large_block.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ovix {

#if defined(__linux__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kSmallPage = 4096;

std::uintptr_t round_up(std::uintptr_t value, std::uintptr_t step) {
    return (value + step - 1) & ~(step - 1);
}

// Blocks from half a huge page up are mapped on their own, starting on a huge page; smaller
// ones come from the heap.
bool mapped_on_its_own(std::size_t bytes) {
    return bytes >= kHugePage / 2;
}

// The length mapped for a block: its last part takes a huge page of its own when that is at
// least half used (fewer faults for at most half a huge page of memory), small pages
// otherwise.
std::size_t mapped_length(std::size_t bytes) {
    const std::uintptr_t tail = bytes & (kHugePage - 1);
    return tail >= kHugePage / 2 ? round_up(bytes, kHugePage) : round_up(bytes, kSmallPage);
}

void* map_on_huge_pages(std::size_t bytes) {
    const std::size_t length = mapped_length(bytes);
    // A huge page more than needed, so that an aligned start lies inside; the rest goes back.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t begin = round_up(start, kHugePage);
    const std::uintptr_t end = begin + length;
    if (begin > start) munmap(raw, begin - start);
    if (start + length + kHugePage > end)
        munmap(reinterpret_cast<void*>(end), start + length + kHugePage - end);
    advise_huge_pages(reinterpret_cast<void*>(begin), length);
    return reinterpret_cast<void*>(begin);
}

}  // namespace

void advise_huge_pages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = round_up(start, kHugePage);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    // Only whole huge pages; the advice is a hint, and a refusal changes nothing.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* allocate_large_block(std::size_t bytes) {
    if (!mapped_on_its_own(bytes)) return ::operator new(bytes);
    return map_on_huge_pages(bytes);
}

void free_large_block(void* data, std::size_t bytes) {
    if (!mapped_on_its_own(bytes)) {
        ::operator delete(data);
        return;
    }
    munmap(data, mapped_length(bytes));
}

#else

// No huge pages here: large blocks are ordinary heap blocks.
void advise_huge_pages(void*, std::size_t) {}

void* allocate_large_block(std::size_t bytes) {
    return ::operator new(bytes);
}

void free_large_block(void* data, std::size_t) {
    ::operator delete(data);
}

#endif

}  // namespace ovix
