#include "model/bbs_collection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

bool NameLess(const std::unique_ptr<TBbsRecord>& a, const std::unique_ptr<TBbsRecord>& b) {
    return CompareBoardNames(*a, *b) < 0;
}

bool SameName(const std::unique_ptr<TBbsRecord>& a, const std::unique_ptr<TBbsRecord>& b) {
    return a->NAME.view() == b->NAME.view();
}

// A name as four big-endian words next to its row number, so that sorting a
// large list compares integers held in the entry instead of chasing a pointer
// to each record. The 30 bytes of the name are zero-filled, byte 30 stays 0 and
// byte 31 holds the length: the words then compare as the names do, a name and
// the same name followed by NUL bytes tying until the length puts the shorter
// first, as the byte order wants.
struct SortEntry {
    uint64_t key[4];
    uint32_t row;
};

constexpr std::size_t kNameBytes = decltype(TBbsRecord::NAME)::capacity();
static_assert(kNameBytes == 30);

SortEntry MakeEntry(const TBbsRecord& board, uint32_t row) {
    // The whole field at a fixed size (a short copy of variable length costs
    // more); the bytes from the length on may be stale and are masked off.
    const auto& name = board.NAME;
    const std::size_t len = name.size();
    unsigned char bytes[32] = {};
    std::memcpy(bytes, name.data(), kNameBytes);
    SortEntry e;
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

bool SameKey(const SortEntry& a, const SortEntry& b) {
    return a.key[0] == b.key[0] && a.key[1] == b.key[1] && a.key[2] == b.key[2] &&
           a.key[3] == b.key[3];
}

bool EntryLess(const SortEntry& a, const SortEntry& b) {
    for (int k = 0; k < 4; ++k) {
        if (a.key[k] != b.key[k]) return a.key[k] < b.key[k];
    }
    // The row number last makes the order total, so a plain sort keeps the
    // boards of one name in the order they came.
    return a.row < b.row;
}

// Sorts the boards by name, keeping the first of each name in the given order
// and destroying the rest: the outcome of inserting them one by one.
TBoardList SortUnique(TBoardList rows) {
    std::erase(rows, nullptr);
    // Rows in strict name order already (what a search within a list finds)
    // are their own answer: one pass instead of a sort.
    if (std::adjacent_find(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return !NameLess(a, b);
        }) == rows.end()) {
        return rows;
    }
    std::vector<SortEntry> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = MakeEntry(*rows[i], static_cast<uint32_t>(i));
    std::sort(order.begin(), order.end(), EntryLess);

    TBoardList out;
    out.reserve(order.size());
    // The rows are taken in name order, which jumps about in `rows`: fetch
    // a little ahead.
    constexpr std::size_t kAhead = 16;
    const SortEntry* last = nullptr;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) __builtin_prefetch(&rows[order[i + kAhead].row]);
        const SortEntry& e = order[i];
        if (last != nullptr && SameKey(*last, e)) continue;
        out.push_back(std::move(rows[e.row]));
        last = &e;
    }
    return out;  // the dropped duplicates are destroyed with rows
}

}  // namespace

TBbsCollection TBbsCollection::FromRows(TBoardList rows) {
    TBbsCollection c;
    c.items_ = SortUnique(std::move(rows));
    return c;
}

bool TBbsCollection::Insert(std::unique_ptr<TBbsRecord> board) {
    if (!board) return false;
    Compact();
    const auto at = std::lower_bound(items_.begin(), items_.end(), board, NameLess);
    if (at != items_.end() && SameName(*at, board)) return false;
    items_.insert(at, std::move(board));
    return true;
}

void TBbsCollection::MergeCopies(const TBoardList& boards) {
    Compact();
    TBoardList copies;
    copies.reserve(boards.size());
    for (const auto& b : boards) {
        if (b) copies.push_back(std::make_unique<TBbsRecord>(*b));
    }
    copies = SortUnique(std::move(copies));
    // Boards already here came first and win over copies of the same name.
    std::erase_if(copies, [this](const std::unique_ptr<TBbsRecord>& b) {
        const std::size_t i = LowerBound(b->NAME.view());
        return i < items_.size() && SameName(items_[i], b);
    });
    if (copies.empty()) return;

    // Both runs are sorted and share no name: merge from the back into the
    // grown vector, so every board moves once.
    const std::size_t old = items_.size();
    items_.resize(old + copies.size());
    auto dst = items_.end();
    auto mine = items_.begin() + static_cast<std::ptrdiff_t>(old);
    auto theirs = copies.end();
    while (theirs != copies.begin()) {
        if (mine != items_.begin() && NameLess(*(theirs - 1), *(mine - 1))) {
            *--dst = std::move(*--mine);
        } else {
            *--dst = std::move(*--theirs);
        }
    }
}

void TBbsCollection::FreeDeleter::operator()(uint32_t* p) const {
    std::free(p);
}

void TBbsCollection::AtRemove(std::size_t i) {
    if (i >= Count()) return;
    const std::size_t n = items_.size();
    if (!removedTree_) {
        // calloc hands large blocks out as fresh zero pages: no pass over them.
        removedTree_.reset(static_cast<uint32_t*>(std::calloc(n + 1, sizeof(uint32_t))));
        if (!removedTree_) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        removedMark_.assign(n, false);
    }
    const std::size_t p = Physical(i);
    removedMark_[p] = true;
    for (std::size_t j = p + 1; j <= n; j += j & (~j + 1)) ++removedTree_[j];
    ++removed_;
}

std::size_t TBbsCollection::RemovedBefore(std::size_t p) const {
    std::size_t count = 0;
    for (std::size_t j = p; j > 0; j -= j & (~j + 1)) count += removedTree_[j];
    return count;
}

std::size_t TBbsCollection::Physical(std::size_t i) const {
    if (removed_ == 0) return i;
    // Descends the tree to the (i + 1)-th place not marked: node pos + step
    // covers the `step` places after pos.
    const std::size_t n = items_.size();
    std::size_t step = 1;
    while (step * 2 <= n) step *= 2;
    std::size_t pos = 0;
    std::size_t want = i + 1;
    for (; step > 0; step /= 2) {
        const std::size_t next = pos + step;
        if (next > n) continue;
        const std::size_t live = step - removedTree_[next];
        if (live < want) {
            pos = next;
            want -= live;
        }
    }
    return pos;
}

void TBbsCollection::Compact() const {
    if (removed_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t p = 0; p < items_.size(); ++p) {
        if (!removedMark_[p]) items_[kept++] = std::move(items_[p]);
    }
    items_.resize(kept);  // destroys the removed boards
    removedTree_.reset();
    removedMark_.clear();
    removed_ = 0;
}

std::size_t TBbsCollection::LowerBound(std::string_view name) const {
    const auto at = std::lower_bound(items_.begin(), items_.end(), name,
                                     [](const std::unique_ptr<TBbsRecord>& b, std::string_view n) {
                                         return CompareNames(b->NAME.view(), n) < 0;
                                     });
    const auto p = static_cast<std::size_t>(at - items_.begin());
    return removed_ == 0 ? p : p - RemovedBefore(p);
}
