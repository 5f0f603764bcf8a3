// The search engine: visits every candidate board once, keeps each one a board
// test passes and hands them back in name order, as positions into the store
// the boards came from: the store never changes, so they are copies in effect.
// It knows no windows; the dialogs and boxes of a search are in search_ui.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/bbs_collection.h"
#include "model/bbs_record.h"
#include "model/board_loader.h"
#include "model/current_store.h"
#include "search/search_kind.h"

// How a search ended.
enum class TSearchEnd {
    Found,            // the result holds at least one board
    NothingFound,     // no board passed, or the dialog was cancelled
    TableUnreadable,  // bbs.dbf could not be opened, or no row of it read: no result
};

// The boards a search visits: a list's own boards in its order, or every live
// row of bbs.dbf in file order, from the board store of the issue.
class TCandidates {
  public:
    // A null source means the whole bbs.dbf of the issue.
    TCandidates(const TBbsCollection* source, const TIssue& issue);
    TCandidates(const TCandidates&) = delete;
    TCandidates& operator=(const TCandidates&) = delete;

    // Gets the store of bbs.dbf (read now unless the file is the one read
    // before), for a search without a source (a list needs nothing). False
    // when the table cannot be opened or its first live row cannot be read;
    // a failure of the system on it is then in Report().
    bool Open();

    // The next board to examine, or null when none is left. The whole board
    // is there, whatever columns (bcName ...) the test reads; the pointer
    // holds as long as the source or the candidates do.
    const TBbsRecord* NextCandidate(uint16_t columns);

    // Takes the board NextCandidate gave last into the result.
    void KeepCandidate();
    // Takes every candidate not visited yet that the test passes, as the
    // NextCandidate and KeepCandidate loop would. The whole table's rows are
    // tested on two cores when there are many of them: the test must only
    // read the board, and may run on two threads at once.
    template <typename BoardTest>
    void KeepEveryPassing(const BoardTest& test);
    std::size_t KeptCount() const { return kept_.size(); }

    // The boards kept, by name, the first of each name in visiting order;
    // positions into the same store as the boards visited.
    TBbsCollection TakeMatches();

    // What the walk over bbs.dbf could read: a table cut short is searched up
    // to the damage, and the caller says so as browsing does.
    TLoadReport Report() const;

  private:
    // Tests the store's rows from the cursor on in slices, on this thread
    // and a second one, and keeps those `passing` the slice's rows, in row
    // order.
    using TSliceTest = void (*)(const void* test, const TBoardStore& store, uint32_t first,
                                uint32_t last, std::vector<uint32_t>& kept);
    void KeepPassingRows(TSliceTest slice, const void* test);

    const TBbsCollection* source_ = nullptr;
    TBoardView list_;
    TIssue issue_;
    std::shared_ptr<const TBoardStore> store_;
    TOsFailure failure_;
    std::size_t cursor_ = 0;
    // Indices into the list, or rows of the store.
    std::vector<uint32_t> kept_;
};

template <typename BoardTest>
void TCandidates::KeepEveryPassing(const BoardTest& test) {
    if (source_ != nullptr || !store_) {
        while (const TBbsRecord* candidate = NextCandidate(0)) {
            if (test(*candidate)) KeepCandidate();
        }
        return;
    }
    KeepPassingRows(
        [](const void* t, const TBoardStore& store, uint32_t first, uint32_t last,
           std::vector<uint32_t>& kept) {
            const BoardTest& boardTest = *static_cast<const BoardTest*>(t);
            for (uint32_t r = first; r < last; ++r) {
                if (boardTest(store.Row(r))) kept.push_back(r);
            }
        },
        &test);
}

// Keeps every candidate the test passes. The result, when the search ends
// Found, is what inserting copies of them one by one in visiting order would
// give (the first board of each name wins); otherwise it is left empty.
template <typename Test>
TSearchEnd CollectMatches(std::optional<TBbsCollection>& result, TCandidates& candidates,
                          uint16_t columns, Test&& test) {
    result.reset();
    while (const TBbsRecord* candidate = candidates.NextCandidate(columns)) {
        if (test(*candidate)) candidates.KeepCandidate();
    }
    if (candidates.KeptCount() == 0) return TSearchEnd::NothingFound;
    result = candidates.TakeMatches();
    return TSearchEnd::Found;
}

// CollectMatches for a test that only reads the board (see KeepEveryPassing).
template <typename BoardTest>
TSearchEnd CollectPassing(std::optional<TBbsCollection>& result, TCandidates& candidates,
                          const BoardTest& test) {
    result.reset();
    candidates.KeepEveryPassing(test);
    if (candidates.KeptCount() == 0) return TSearchEnd::NothingFound;
    result = candidates.TakeMatches();
    return TSearchEnd::Found;
}
