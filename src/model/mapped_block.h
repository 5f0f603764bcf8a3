// Large blocks of memory, each a mapping of its own: fresh zero pages, and
// back to the system as a whole when the block goes rather than left in the
// allocator's pools. The board store keeps its rows and sort keys in them.
#pragma once

#include <cstddef>

// A zero-filled block of the given size; std::bad_alloc when there is none.
void* MapBlock(std::size_t bytes);
void UnmapBlock(void* block, std::size_t bytes);

// Asks for the pages of the block at once, by the thread that fills them:
// one call instead of a fault per page. Where the system cannot, the pages
// come a fault at a time.
void Prefault(void* from, std::size_t bytes);

// Gives the whole pages between the two addresses back to the system: a part
// of a block that will not be read again. They read as zeros afterwards.
void ReleasePages(const void* from, const void* to);

// Room for n + 1 values of T in a block of its own.
template <typename T>
class TMapped {
  public:
    explicit TMapped(std::size_t n)
        : bytes_((n + 1) * sizeof(T)), p_(static_cast<T*>(MapBlock(bytes_))) {}
    ~TMapped() { UnmapBlock(p_, bytes_); }
    TMapped(const TMapped&) = delete;
    TMapped& operator=(const TMapped&) = delete;
    T* get() const { return p_; }
    T& operator[](std::size_t i) const { return p_[i]; }

  private:
    std::size_t bytes_;
    T* p_;
};
