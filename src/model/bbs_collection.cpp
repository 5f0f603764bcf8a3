#include "model/bbs_collection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

bool NameLess(const std::unique_ptr<TBbsRecord>& a, const std::unique_ptr<TBbsRecord>& b) {
    return CompareBoardNames(*a, *b) < 0;
}

bool SameName(const std::unique_ptr<TBbsRecord>& a, const std::unique_ptr<TBbsRecord>& b) {
    return a->NAME.view() == b->NAME.view();
}

// The first eight bytes of a name as a big-endian number, zero-filled. Two
// names whose keys differ compare as their keys do, so most comparisons of a
// large sort end here without touching the records.
uint64_t NameKey(const TBbsRecord& board) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, board.NAME.data(), std::min<std::size_t>(board.NAME.size(), 8));
    uint64_t key = 0;
    for (unsigned char b : bytes) key = key << 8 | b;
    return key;
}

// Sorts the boards by name, keeping the first of each name in the given order
// and destroying the rest: the outcome of inserting them one by one.
TBoardList SortUnique(TBoardList rows) {
    std::erase(rows, nullptr);
    struct Entry {
        uint64_t key;
        uint32_t row;
    };
    std::vector<Entry> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        order.push_back({NameKey(*rows[i]), static_cast<uint32_t>(i)});
    }
    // The row number as the last key makes the order total, so a plain sort
    // keeps equal names in table order.
    std::sort(order.begin(), order.end(), [&rows](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        const int c = CompareBoardNames(*rows[a.row], *rows[b.row]);
        if (c != 0) return c < 0;
        return a.row < b.row;
    });

    TBoardList out;
    out.reserve(order.size());
    for (const Entry& e : order) {
        std::unique_ptr<TBbsRecord>& board = rows[e.row];
        if (!out.empty() && out.back()->NAME.view() == board->NAME.view()) continue;
        out.push_back(std::move(board));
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
    const auto at = std::lower_bound(items_.begin(), items_.end(), board, NameLess);
    if (at != items_.end() && SameName(*at, board)) return false;
    items_.insert(at, std::move(board));
    return true;
}

void TBbsCollection::MergeCopies(const TBoardList& boards) {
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

void TBbsCollection::AtRemove(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::size_t TBbsCollection::LowerBound(std::string_view name) const {
    const auto at = std::lower_bound(items_.begin(), items_.end(), name,
                                     [](const std::unique_ptr<TBbsRecord>& b, std::string_view n) {
                                         return CompareNames(b->NAME.view(), n) < 0;
                                     });
    return static_cast<std::size_t>(at - items_.begin());
}
