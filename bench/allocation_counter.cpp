/*
 * Keeps a running total of heap bytes in use and its high-water mark by replacing operator new and
 * delete and by standing in for mmap and munmap. A caller notes the live figure, resets the peak,
 * does its work and subtracts the noted figure from the peak.
 */
#include "allocation_counter.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t g_live = 0;
std::size_t g_peak = 0;

void* counted_alloc(std::size_t n) {
    // A request for zero bytes asks for one, so a null result can only mean failure.
    void* p = std::malloc(n ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    // The usable size is counted instead of n, because a delete without a size can read this same
    // figure back.
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
    return p;
}

void* counted_aligned_alloc(std::size_t n, std::align_val_t align) {
    void* p = memalign(static_cast<std::size_t>(align), n ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
    return p;
}

void counted_free(void* p) {
    if (p == nullptr) return;
    // The size has to be read before the block is freed.
    g_live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
    return counted_alloc(n);
}
void* operator new[](std::size_t n) {
    return counted_alloc(n);
}
void operator delete(void* p) noexcept {
    counted_free(p);
}
void operator delete[](void* p) noexcept {
    counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_free(p);
}
void* operator new(std::size_t n, std::align_val_t align) {
    return counted_aligned_alloc(n, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    counted_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    counted_free(p);
}

// The engine maps its largest blocks itself; those count too. The peak is taken after an
// unmap rather than at the map, because a block is mapped a huge page too long and trimmed
// at once.
extern "C" void* mmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) {
    // The raw system call keeps this function from calling itself.
    void* p = reinterpret_cast<void*>(syscall(SYS_mmap, addr, length, prot, flags, fd, offset));
    if (p != MAP_FAILED && (flags & MAP_ANONYMOUS)) g_live += length;
    return p;
}
extern "C" int munmap(void* addr, std::size_t length) {
    const int result = static_cast<int>(syscall(SYS_munmap, addr, length));
    if (result == 0) {
        g_live -= length;
        if (g_live > g_peak) g_peak = g_live;
    }
    return result;
}

namespace ovix::bench {

std::size_t live_heap_bytes() {
    return g_live;
}
std::size_t peak_heap_bytes() {
    return g_peak;
}
void reset_peak_heap_bytes() {
    // Restarting at the live figure, not at zero, keeps the peak from falling below what is
    // already held.
    g_peak = g_live;
}

}  // namespace ovix::bench
