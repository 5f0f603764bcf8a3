// Boards ordered by name, one board per name: the list every window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/bbs_record.h"

class TBbsCollection {
  public:
    TBbsCollection() = default;
    TBbsCollection(TBbsCollection&&) = default;
    TBbsCollection& operator=(TBbsCollection&&) = default;

    // Builds the collection that inserting the rows one by one would give (the
    // first row of each name wins), in O(n log n).
    static TBbsCollection FromRows(TBoardList rows);

    // Sorted insert; a board whose name is already present is dropped and
    // false returned.
    bool Insert(std::unique_ptr<TBbsRecord> board);

    // Inserts a copy of every board of the other list, in its order, with the
    // same rule; efficient for long lists on both sides.
    void MergeCopies(const TBoardList& boards);

    std::size_t Count() const { return items_.size() - removed_; }
    bool Empty() const { return Count() == 0; }
    const TBbsRecord& At(std::size_t i) const { return *items_[Physical(i)]; }
    // Takes the board at i out of the list (and destroys it) in O(log n).
    void AtRemove(std::size_t i);

    // Index of the first board whose name is not less than the name.
    std::size_t LowerBound(std::string_view name) const;

    // The boards in name order, for code that walks any board list.
    const TBoardList& Items() const {
        Compact();
        return items_;
    }

  private:
    // A removed board is only marked, in a bitmap and in a Fenwick tree that
    // counts the marks before each place, so that removing one of a million
    // boards does not shift every board after it. The marked boards keep
    // their places (the order still holds for LowerBound) until anything
    // walks or grows the list, which compacts it first.
    struct FreeDeleter {
        void operator()(uint32_t* p) const;
    };
    std::size_t Physical(std::size_t i) const;
    std::size_t RemovedBefore(std::size_t p) const;
    void Compact() const;

    mutable TBoardList items_;
    mutable std::unique_ptr<uint32_t[], FreeDeleter> removedTree_;
    mutable std::vector<bool> removedMark_;
    mutable std::size_t removed_ = 0;
};
