#include "model/name_sort.h"

#include <algorithm>
#include <cstddef>

namespace {

// A type of its own rather than a function pointer, so that the sort inlines
// the comparison.
struct EntryLess {
    bool operator()(const TNameSortEntry& a, const TNameSortEntry& b) const {
        const int c = CompareKeys(a, b);
        // The row number last makes the order total: the first row of a name
        // comes first.
        return c != 0 ? c < 0 : a.row < b.row;
    }
};

// Byte k (0 to 7) of the name, from the entry's first word.
inline unsigned FirstWordByte(const TNameSortEntry& e, unsigned k) {
    return static_cast<unsigned>(e.key[0] >> (56 - 8 * k)) & 0xFF;
}

// Runs that are long enough are split by the name's byte k into buckets in
// place (one counting pass, then every entry swapped into its bucket), and
// long buckets again by the next byte of the first word; each comparison sort
// is then left a small part of the work. In place: a second array as large as
// the run would cost as much memory as the keys themselves.
void SortFrom(TNameSortEntry* first, TNameSortEntry* last, unsigned k) {
    constexpr std::size_t kSmall = 4096;
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n < kSmall || k == 8) {
        std::sort(first, last, EntryLess{});
        return;
    }
    std::size_t count[256] = {};
    for (const TNameSortEntry* e = first; e != last; ++e) ++count[FirstWordByte(*e, k)];
    std::size_t start[257];
    start[0] = 0;
    for (unsigned b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
    if (count[FirstWordByte(*first, k)] == n) {
        // One byte for the whole run: nothing to move.
        SortFrom(first, last, k + 1);
        return;
    }
    std::size_t next[256];
    std::copy(start, start + 256, next);
    for (unsigned b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            TNameSortEntry e = first[next[b]];
            unsigned d = FirstWordByte(e, k);
            // Each swap puts one entry where it belongs for good.
            while (d != b) {
                std::swap(e, first[next[d]++]);
                d = FirstWordByte(e, k);
            }
            first[next[b]++] = e;
        }
    }
    for (unsigned b = 0; b < 256; ++b) SortFrom(first + start[b], first + start[b + 1], k + 1);
}

}  // namespace

void SortEntries(TNameSortEntry* first, TNameSortEntry* last) {
    SortFrom(first, last, 0);
}
