#include "model/store_reader.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include "model/board_loader.h"
#include "model/mapped_block.h"
#include "table/dbf_table.h"

bool TwoCores() {
    return std::thread::hardware_concurrency() >= 2;
}

namespace {

void ReadRun(const std::string& tablePath, TStoreRun& run) {
    Prefault(run.out, std::size_t{run.capacity} * sizeof(TBbsRecord));
    if (run.entries != nullptr)
        Prefault(run.entries, std::size_t{run.capacity} * sizeof(TNameSortEntry));
    TDbfTable table(tablePath);
    auto noteOsError = [&] {
        if (table.Status != dbOsError || run.osError != 0) return;
        run.osError = table.OsError;
        run.osErrorPath = table.OsErrorPath;
    };
    table.Open();
    noteOsError();
    if (table.Status != dbOk) return;
    run.opened = true;
    run.hasAreaColumn = table.Lookup("AREA_C").found;
    TBoardLoader loader(table);
    if (run.first == 1) {
        table.First();
    } else {
        table.GoTo(run.first);
        if (table.Status == dbOk && table.Deleted == '*') table.Next();
    }
    constexpr uint32_t kTell = 4096;
    uint32_t sinceTold = 0;
    while (table.Status == dbOk && table.RecNo <= run.last && run.loaded < run.capacity) {
        TBbsRecord& board = run.out[run.loaded];
        loader.Load(board);
        if (run.entries != nullptr) run.entries[run.loaded] = MakeEntry(board, run.loaded);
        ++run.loaded;
        table.Next();
        if (++sinceTold == kTell) {
            run.done->fetch_add(sinceTold, std::memory_order_relaxed);
            sinceTold = 0;
        }
    }
    run.done->fetch_add(sinceTold, std::memory_order_relaxed);
    run.complete = table.Status == dbOutOfRange || (table.Status == dbOk && table.RecNo > run.last);
    noteOsError();
    table.Close();
    noteOsError();
    if (run.entries != nullptr) SortEntries(run.entries, run.entries + run.loaded);
}

// Each run on a thread of its own while this one tells the progress; a run
// that gets no thread is read here.
void ReadSideBySide(const std::string& tablePath, TStoreRun (&runs)[2],
                    const TStoreProgress& progress, uint64_t total) {
    std::future<void> work[2];
    for (int k : {1, 0}) {
        try {
            work[k] = std::async(std::launch::async, [&, k] { ReadRun(tablePath, runs[k]); });
        } catch (const std::system_error&) {
        }
    }
    for (int k : {0, 1}) {
        if (!work[k].valid()) {
            ReadRun(tablePath, runs[k]);
            continue;
        }
        while (work[k].wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (progress) progress(runs[k].done->load(std::memory_order_relaxed), total);
        }
        work[k].get();  // passes on what the run threw
    }
}

}  // namespace

TRowsRead ReadRows(const std::string& tablePath, int32_t claimed, uint32_t slots, TBbsRecord* rows,
                   TNameSortEntry* entries, const TStoreProgress& progress) {
    std::atomic<uint64_t> done{0};
    TRowsRead read;
    read.split = slots >= kParallelRows && TwoCores();
    if (!read.split) {
        read.half = slots;
        read.runs[0] = TStoreRun{1, std::max(claimed, 0), rows, slots, &done, entries};
        ReadRun(tablePath, read.runs[0]);
        read.runs[0].done = nullptr;
        return read;
    }
    const int32_t half = static_cast<int32_t>(slots / 2);
    read.half = static_cast<uint32_t>(half);
    read.runs[0] = TStoreRun{1, half, rows, read.half, &done};
    // The second run reads on to the table's claimed end, so that a table cut
    // short ends its rows as a scan would end them.
    read.runs[1] =
        TStoreRun{half + 1, std::max(claimed, half), rows + half, slots - read.half, &done};
    if (entries != nullptr) {
        read.runs[0].entries = entries;
        read.runs[1].entries = entries + half;
    }
    ReadSideBySide(tablePath, read.runs, progress, slots);
    // Neither run may point at this frame's counter once it is gone.
    read.runs[0].done = read.runs[1].done = nullptr;
    return read;
}
