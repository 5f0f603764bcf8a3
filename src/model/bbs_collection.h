// The list every window shows: boards ordered by name, one board per name,
// unless the list has been sorted by another column or built in an order of
// its own. A list is positions into a board store: row numbers of the store,
// shared with other lists until one of them changes, plus boards of its own
// for what came from elsewhere. The store never changes, so a list built from
// another keeps its boards whatever becomes of the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/bbs_record.h"
#include "model/board_sort.h"
#include "model/board_store.h"
#include "model/board_view.h"

class TBbsCollection {
  public:
    TBbsCollection() = default;
    TBbsCollection(TBbsCollection&&) = default;
    TBbsCollection& operator=(TBbsCollection&&) = default;

    // The rows of the store at the positions, which must be in strict name
    // order; shared with whoever else holds them until this list changes.
    static TBbsCollection OnStore(std::shared_ptr<const TBoardStore> store,
                                  std::shared_ptr<const std::vector<uint32_t>> rows);
    static TBbsCollection OnStore(std::shared_ptr<const TBoardStore> store,
                                  std::vector<uint32_t> rows);

    // Builds the collection that inserting the rows one by one would give (the
    // first row of each name wins), in O(n log n).
    static TBbsCollection FromRows(TBoardList rows);

    // The boards at the positions, in that order, which need not be by name
    // (names may repeat): a position below the store's row count is that row
    // of the store, one from there on is extras[position - row count]. The
    // store may be null for a list of extras only. Positions out of range are
    // left out.
    static TBbsCollection InOrder(std::shared_ptr<const TBoardStore> store,
                                  std::vector<uint32_t> positions,
                                  std::vector<std::unique_ptr<TBbsRecord>> extras = {});

    // Whether the boards stand in name order: LowerBound needs it, and Insert
    // and MergeCopies bring a list back to it first.
    bool ByName() const { return byName_; }

    // A stable sort by the column, ascending or descending; boards that tie
    // keep their order. Name ascending is name order again. The keys live
    // only while the sort runs.
    void SortBy(TSortColumn column, bool descending = false);

    // Sorted insert; a board whose name is already present is dropped and
    // false returned.
    bool Insert(std::unique_ptr<TBbsRecord> board);

    // Adds every board of the other list whose name is not here yet, as
    // inserting copies of them one by one would. Boards of the same store are
    // taken as positions; others are copied. Either list out of name order
    // is brought back to it first (this one for good).
    void MergeCopies(const TBbsCollection& other);
    void MergeCopies(TBoardView boards);

    std::size_t Count() const { return Rows().size() - removed_; }
    bool Empty() const { return Count() == 0; }
    const TBbsRecord& At(std::size_t i) const { return Record(Rows()[Physical(i)]); }
    // Takes the board at i out of the list in O(log n).
    void AtRemove(std::size_t i);

    // Index of the first board whose name is not less than the name; for a
    // list in name order only.
    std::size_t LowerBound(std::string_view name) const;

    // The first board, from index `from` on and wrapping past the end (or
    // back from `from`, wrapping past the start), whose name holds the text,
    // letters folded as letter_case.h folds them (the text folded already);
    // Count() when none does. One pass over the list at most.
    std::size_t FindNamePart(std::string_view foldedText, std::size_t from,
                             bool backward = false) const;

    // The boards in the list's order, for code that walks any board list.
    // Valid until the list changes.
    TBoardView Items() const {
        Compact();
        return TBoardView(store_.get(), &extra_, Rows().data(), Rows().size());
    }

    // The list of the boards at the indices (ascending, each below Count()),
    // in this list's order (by name or not, as this one): positions on the
    // same store, copies of the rest.
    TBbsCollection Pick(const std::vector<std::size_t>& indices) const;

    // The store the positions point into; null for a list of its own boards
    // only.
    const std::shared_ptr<const TBoardStore>& Store() const { return store_; }

  private:
    const std::vector<uint32_t>& Rows() const { return shared_ ? *shared_ : own_; }
    // The positions as this list's own, copied first when they are shared.
    std::vector<uint32_t>& OwnRows() const;
    // Where in the rows (marked ones counted) the first name not before
    // `name` stands.
    std::size_t FirstRowNotBefore(std::string_view name) const;
    uint32_t Base() const { return store_ ? store_->RowCount() : 0; }
    const TBbsRecord& Record(uint32_t p) const {
        const uint32_t base = Base();
        return p < base ? store_->Row(p) : *extra_[p - base];
    }
    // Keeps a copy of the board among this list's own; its position.
    uint32_t AddExtra(const TBbsRecord& board);
    bool PositionLess(uint32_t a, uint32_t b) const;
    // Sorts positions of this list's boards (stable).
    void SortRows(std::vector<uint32_t>& rows, TSortColumn column, bool descending) const;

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

    std::shared_ptr<const TBoardStore> store_;
    mutable std::shared_ptr<const std::vector<uint32_t>> shared_;
    mutable std::vector<uint32_t> own_;
    std::vector<std::unique_ptr<TBbsRecord>> extra_;
    mutable std::unique_ptr<uint32_t[], FreeDeleter> removedTree_;
    mutable std::vector<bool> removedMark_;
    mutable std::size_t removed_ = 0;
    bool byName_ = true;
};
