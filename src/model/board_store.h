// Every live row of one bbs.dbf, read once into memory and never changed
// afterwards, with the name order built once and shared by every list drawn
// from it. Lists hold 32-bit row numbers into a store and a shared pointer
// that keeps it alive; a store stays valid whatever happens to the file later.
// The one store the program keeps for its data directory is in
// current_store.h; the read itself in store_reader.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/os_failure.h"
#include "model/bbs_record.h"
#include "model/store_progress.h"

// What tells one state of a file from another without reading it.
struct TFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t mtimeNs = 0;
    bool known = false;  // false: matches nothing, not even itself

    bool Matches(const TFileIdentity& other) const {
        return known && other.known && device == other.device && inode == other.inode &&
               size == other.size && mtimeNs == other.mtimeNs;
    }
};

// The identity of the file at the path now; not known when it cannot be read.
TFileIdentity IdentityOf(const std::string& path);

struct TNameSortEntry;
struct TRowsRead;

class TBoardStore {
  public:
    // Reads every live row of the table file (a path as TDbfTable takes it).
    // Null when the table cannot be opened or the system fails to read it,
    // the system's failure then in *failure, when given; std::bad_alloc when
    // the rows do not fit in memory. A record that cannot be read whole ends
    // the rows, as it ends a scan of the table; CutShort then says so.
    // With the order, the rows' names are keyed and sorted as they are read,
    // each half by the thread that reads it: Alphabetical() is then ready.
    static std::shared_ptr<const TBoardStore> Load(const std::string& tablePath,
                                                   const TStoreProgress& progress = {},
                                                   bool withOrder = false,
                                                   TOsFailure* failure = nullptr);

    // A store of the given boards as its rows, in that order.
    static std::shared_ptr<const TBoardStore> FromRecords(std::vector<TBbsRecord> rows);

    ~TBoardStore();
    TBoardStore(const TBoardStore&) = delete;
    TBoardStore& operator=(const TBoardStore&) = delete;

    uint32_t RowCount() const { return count_; }
    const TBbsRecord& Row(uint32_t row) const { return base_[row < split_ ? row : row + gap_]; }

    // Whether the read ended on a record it could not read whole, before the
    // table's last record.
    bool CutShort() const { return cutShort_; }
    // The file as it was when the rows were read (not known when it changed
    // during the read, so that the next look reads it again).
    const TFileIdentity& Identity() const { return identity_; }

    // The first row of each name, by name (bytes compared unsigned, a prefix
    // first): the alphabetical list. Built on first use, in parallel where
    // the table is big, and shared by every list that starts from it.
    std::shared_ptr<const std::vector<uint32_t>> Alphabetical() const;
    // For every row, the place of its name in Alphabetical(): rows of one
    // name share it, and comparing two ranks compares the names.
    const std::vector<uint32_t>& NameRanks() const;
    // NameRanks when the order has been built already, else null: for code
    // that can do without it rather than sort the table for it.
    const std::vector<uint32_t>* BuiltNameRanks() const {
        return orderBuilt_.load(std::memory_order_acquire) ? &ranks_ : nullptr;
    }

    // The first row (in row order) of each name among the given rows, in
    // name order: what inserting those rows one by one into a sorted list
    // would keep. The rows may come in any order.
    std::vector<uint32_t> FirstOfEachName(std::vector<uint32_t> rows) const;

    // The rows whose AREA_C begins with the code, as FirstOfEachName gives
    // them; none when the table has no AREA_C column. The rows of each
    // AREA_C value are grouped once, on the first call.
    // `matched`, when given, gets the number of rows of the area before those
    // of one name are reduced to the first.
    std::vector<uint32_t> AreaRows(std::string_view code, std::size_t* matched = nullptr) const;

    // How long each step of the first build took, in seconds, for reports.
    struct TTimings {
        double read = 0;
        double order = 0;
        double areas = 0;
    };
    TTimings Timings() const;

  private:
    TBoardStore() = default;
    // Takes the counts of a read into the store: its rows, where the second
    // half starts, whether the table was cut short.
    void TakeRows(const TRowsRead& read);
    void BuildOrder() const;
    // Merges two sorted runs of keyed rows (those of b following those of a)
    // into the alphabetical list and the ranks.
    void NumberNames(const TNameSortEntry* a, uint32_t aCount, const TNameSortEntry* b,
                     uint32_t bCount) const;
    void BuildAreas() const;

    struct FreeDeleter {
        std::size_t bytes;
        void operator()(TBbsRecord* p) const;
    };
    // Room for the rows, zero-filled; std::bad_alloc when there is none.
    void AllocateRows(std::size_t rows);
    // The rows of two halves read side by side: those of the second half lie
    // `gap_` places further on (the deleted rows of the first half left them
    // empty), from row `split_` on.
    std::unique_ptr<TBbsRecord[], FreeDeleter> base_;
    uint32_t count_ = 0;
    uint32_t split_ = UINT32_MAX;
    uint32_t gap_ = 0;
    bool cutShort_ = false;
    bool hasAreaColumn_ = true;
    TFileIdentity identity_;
    double readSeconds_ = 0;

    mutable std::once_flag orderOnce_;
    mutable std::shared_ptr<const std::vector<uint32_t>> alpha_;
    mutable std::vector<uint32_t> ranks_;
    mutable double orderSeconds_ = 0;
    mutable std::atomic<bool> orderBuilt_{false};

    mutable std::once_flag areasOnce_;
    mutable std::map<std::string, std::vector<uint32_t>, std::less<>> areas_;
    mutable double areasSeconds_ = 0;
};
