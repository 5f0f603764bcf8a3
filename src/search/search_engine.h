// The search engine: visits every candidate board once, keeps a complete copy
// of each one a board test passes and hands the copies back in name order.
// It knows no windows; the dialogs and boxes of a search are in search_ui.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/bbs_collection.h"
#include "model/bbs_record.h"
#include "model/board_loader.h"
#include "table/dbf_table.h"

// How a search ended.
enum class TSearchEnd {
    Found,            // the result holds at least one board
    NothingFound,     // no board passed, or the dialog was cancelled
    TableUnreadable,  // bbs.dbf could not be opened or read: no result
};

// Whether the command is one of the six searches (keyword and the five
// criteria): the one list of them, for the dispatcher and the windows.
bool IsSearchCommand(uint16_t command);

// The boards a search visits: a list's own boards in its order, or every live
// row of bbs.dbf in file order.
class TCandidates {
  public:
    // A null source means the whole bbs.dbf of the data directory.
    explicit TCandidates(const TBbsCollection* source);
    ~TCandidates();
    TCandidates(const TCandidates&) = delete;
    TCandidates& operator=(const TCandidates&) = delete;

    // Opens bbs.dbf and reads its first live row, for a search without a
    // source (a list needs nothing). False when the table cannot be opened or
    // that row cannot be read.
    bool Open();

    // The next board to examine, or null when none is left. A row of bbs.dbf
    // is loaded only as far as the columns (bcName ...) the test reads; the
    // pointer holds until the next call.
    const TBbsRecord* NextCandidate(uint16_t columns);

    // A complete copy of the board NextCandidate gave last.
    std::unique_ptr<TBbsRecord> CopyCandidate();

    // Whether the walk over bbs.dbf ended on a row it could not read.
    bool ReadFailed() const;

  private:
    const TBoardList* source_ = nullptr;
    std::size_t cursor_ = 0;
    std::unique_ptr<TDbfTable> table_;
    std::unique_ptr<TBoardLoader> loader_;
    TBbsRecord candidate_;
    uint16_t loaded_ = 0;  // the candidate's columns read from the current row
    bool started_ = false;
};

// Keeps a copy of every candidate the test passes. The result, when the search
// ends Found, is what inserting the copies one by one in visiting order would
// give (the first board of each name wins), built in O(n log n); otherwise it
// is left empty.
template <typename Test>
TSearchEnd CollectMatches(std::optional<TBbsCollection>& result, TCandidates& candidates,
                          uint16_t columns, Test&& test) {
    result.reset();
    TBoardList matches;
    while (const TBbsRecord* candidate = candidates.NextCandidate(columns)) {
        if (test(*candidate)) matches.push_back(candidates.CopyCandidate());
    }
    if (candidates.ReadFailed()) return TSearchEnd::TableUnreadable;
    if (matches.empty()) return TSearchEnd::NothingFound;
    result = TBbsCollection::FromRows(std::move(matches));
    return TSearchEnd::Found;
}
