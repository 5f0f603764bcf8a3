// Reading the live rows of bbs.dbf into the board store's block: in one run,
// or, for a big table on two cores, in two halves read side by side.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "model/bbs_record.h"
#include "model/name_sort.h"
#include "model/store_progress.h"

// One run of records, from `first` to `last` (counted from 1), read into
// `out` as live rows, at most `capacity` of them.
struct TStoreRun {
    int32_t first = 1;
    int32_t last = 0;
    TBbsRecord* out = nullptr;
    uint32_t capacity = 0;
    std::atomic<uint64_t>* done = nullptr;
    // When not null, each row's sort entry goes here as it is read (row
    // numbers counted from the run's first), and the run's entries are
    // sorted at its end: the record is still in the cache, and the sort
    // runs on the run's own core.
    TNameSortEntry* entries = nullptr;

    uint32_t loaded = 0;
    bool opened = false;
    bool hasAreaColumn = true;
    // The run ended where a scan of the whole table would go on: past its
    // last record with every record read, or at the table's end.
    bool complete = false;
    // A failure of the operating system that ended the run: the system's
    // code (0: none) and the file. The thread that asked for the read
    // reports it; a reading thread never ends the program.
    int osError = 0;
    std::string osErrorPath{};
};

// What a read of the table gave: one run, or two whose rows lie from slot 0
// and from slot `half` on.
struct TRowsRead {
    TStoreRun runs[2];
    bool split = false;
    uint32_t half = 0;
};

// Reads the rows of a table that claims `claimed` records into `rows`, room
// for `slots` of them, keying each into `entries` when that is not null.
// Tells the progress while the halves are read side by side.
TRowsRead ReadRows(const std::string& tablePath, int32_t claimed, uint32_t slots, TBbsRecord* rows,
                   TNameSortEntry* entries, const TStoreProgress& progress);

// The two ways one run is read, which must give the same rows, spare bytes
// included. From the file's bytes, a whole record at a time: false, with
// nothing read, when the table reader must serve instead (the table does not
// open, which that read then reports; its layout is one the fast read does
// not take; the file opened again is no longer the one whose header was
// read). Through the table reader, field by field: for those cases.
bool ReadRunFromBytes(const std::string& tablePath, TStoreRun& run);
void ReadRunByFields(const std::string& tablePath, TStoreRun& run);

// Below this many rows a second thread costs more than it saves.
inline constexpr uint32_t kParallelRows = 1u << 16;

// Whether the machine has a second core to give the work.
bool TwoCores();
