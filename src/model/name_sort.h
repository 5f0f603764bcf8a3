// The alphabetical order of boards, sorted as integers: each row's name is
// keyed once, and the keys compare as the names do.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/bbs_record.h"

// A name as four big-endian words next to its row number, so that sorting
// compares integers held in the entry instead of chasing a pointer to each
// record. The 30 bytes of the name are zero-filled, byte 30 stays 0 and byte
// 31 holds the length: the words then compare as the names do, a name and the
// same name followed by NUL bytes tying until the length puts the shorter
// first, as the byte order wants.
struct TNameSortEntry {
    uint64_t key[4];
    uint32_t row;
};

inline constexpr std::size_t kNameBytes = decltype(TBbsRecord::NAME)::capacity();
static_assert(kNameBytes == 30);

// Inline: the reader keys every row as it reads it, and the merge compares
// every pair it meets.
inline TNameSortEntry MakeEntry(const TBbsRecord& board, uint32_t row) {
    // The whole field at a fixed size (a short copy of variable length costs
    // more); the bytes from the length on may be stale and are masked off.
    const auto& name = board.NAME;
    const std::size_t len = name.size();
    unsigned char bytes[32] = {};
    std::memcpy(bytes, name.data(), kNameBytes);
    TNameSortEntry e;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t keep = len > 8 * k ? std::min<std::size_t>(len - 8 * k, 8) : 0;
        uint64_t w;
        std::memcpy(&w, bytes + 8 * k, sizeof w);
        if constexpr (std::endian::native == std::endian::little) {
            if (keep < 8) w &= (uint64_t{1} << (8 * keep)) - 1;
            w = __builtin_bswap64(w);
        } else {
            if (keep < 8) w &= ~(~uint64_t{0} >> (8 * keep));
        }
        e.key[k] = w;
    }
    e.key[3] |= len;  // byte 31, the last of the big-endian words
    e.row = row;
    return e;
}

// The names' order: negative, zero or positive as a's name comes before,
// with or after b's.
inline int CompareKeys(const TNameSortEntry& a, const TNameSortEntry& b) {
    for (int k = 0; k < 4; ++k) {
        if (a.key[k] != b.key[k]) return a.key[k] < b.key[k] ? -1 : 1;
    }
    return 0;
}

// Sorts the entries in place by name, then row: the first row of a name comes
// first.
void SortEntries(TNameSortEntry* first, TNameSortEntry* last);
