#include "model/name_sort.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

}  // namespace

// Runs that are long enough are split by their first byte into buckets first
// (one counting pass and one move), which leaves each comparison sort a small
// part of the work.
void SortEntries(TNameSortEntry* first, TNameSortEntry* last) {
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n < 4096) {
        std::sort(first, last, EntryLess{});
        return;
    }
    std::size_t count[257] = {};
    for (TNameSortEntry* e = first; e != last; ++e) ++count[(e->key[0] >> 56) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    std::vector<TNameSortEntry> moved(n);
    std::size_t at[256];
    std::copy(count, count + 256, at);
    for (TNameSortEntry* e = first; e != last; ++e) moved[at[e->key[0] >> 56]++] = *e;
    std::copy(moved.begin(), moved.end(), first);
    moved = {};
    for (int b = 0; b < 256; ++b) std::sort(first + count[b], first + count[b + 1], EntryLess{});
}
