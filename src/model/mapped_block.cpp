/*
 * Allocates large blocks as anonymous private mappings and gives page-aligned hints to populate or
 * drop their pages.
 */
#include "model/mapped_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

void* MapBlock(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping throws bad_alloc, as new would.
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void UnmapBlock(void* block, std::size_t bytes) {
    if (block != nullptr) ::munmap(block, bytes);
}

void Prefault(void* from, std::size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Start is rounded up and end down, so only whole pages inside the range are touched. With
    // 4096-byte pages, from 100 and 9000 bytes, that is 4096..8192, one page.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)end;
#endif
}

void ReleasePages(const void* from, const void* to) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    // Dropped anonymous private pages read back as zeros when next touched.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
