// Boards ordered by name, one board per name: the list every window shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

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

    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const TBbsRecord& At(std::size_t i) const { return *items_[i]; }
    void AtRemove(std::size_t i);

    // Index of the first board whose name is not less than the name.
    std::size_t LowerBound(std::string_view name) const;

    // The boards in name order, for code that walks any board list.
    const TBoardList& Items() const { return items_; }

  private:
    TBoardList items_;
};
