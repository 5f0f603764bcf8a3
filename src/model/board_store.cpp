#include "model/board_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "model/board_loader.h"
#include "model/data_dir.h"
#include "table/dbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Below this many rows a second thread costs more than it saves.
constexpr uint32_t kParallelRows = 1u << 16;

bool TwoCores() {
    return std::thread::hardware_concurrency() >= 2;
}

// ---- large blocks ----

// A block of its own mapping: fresh zero pages, and back to the system as a
// whole when it goes rather than left in the allocator's pools.
void* MapBlock(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

template <typename T>
class TMapped {
  public:
    explicit TMapped(std::size_t n)
        : bytes_((n + 1) * sizeof(T)), p_(static_cast<T*>(MapBlock(bytes_))) {}
    ~TMapped() { ::munmap(p_, bytes_); }
    TMapped(const TMapped&) = delete;
    TMapped& operator=(const TMapped&) = delete;
    T* get() const { return p_; }
    T& operator[](std::size_t i) const { return p_[i]; }

  private:
    std::size_t bytes_;
    T* p_;
};

}  // namespace

// ---- the name order ----

// A name as four big-endian words next to its row number, so that sorting
// compares integers held in the entry instead of chasing a pointer to each
// record. The 30 bytes of the name are zero-filled, byte 30 stays 0 and byte
// 31 holds the length: the words then compare as the names do, a name and the
// same name followed by NUL bytes tying until the length puts the shorter
// first, as the byte order wants.
struct TNameSortEntry {
    uint64_t key[4];
    uint32_t row;
};

namespace {

constexpr std::size_t kNameBytes = decltype(TBbsRecord::NAME)::capacity();
static_assert(kNameBytes == 30);

TNameSortEntry MakeEntry(const TBbsRecord& board, uint32_t row) {
    // The whole field at a fixed size (a short copy of variable length costs
    // more); the bytes from the length on may be stale and are masked off.
    const auto& name = board.NAME;
    const std::size_t len = name.size();
    unsigned char bytes[32] = {};
    std::memcpy(bytes, name.data(), kNameBytes);
    TNameSortEntry e;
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

// The names' order: negative, zero or positive as a's name comes before,
// with or after b's.
int CompareKeys(const TNameSortEntry& a, const TNameSortEntry& b) {
    for (int k = 0; k < 4; ++k) {
        if (a.key[k] != b.key[k]) return a.key[k] < b.key[k] ? -1 : 1;
    }
    return 0;
}

// A type of its own rather than a function pointer, so that the sort inlines
// the comparison.
struct EntryLess {
    bool operator()(const TNameSortEntry& a, const TNameSortEntry& b) const {
        const int c = CompareKeys(a, b);
        // The row number last makes the order total: the first row of a name
        // comes first.
        return c != 0 ? c < 0 : a.row < b.row;
    }
};

// Sorts the entries in place; runs that are long enough are split by their
// first byte into buckets first (one counting pass and one move), which
// leaves each comparison sort a small part of the work.
void SortEntries(TNameSortEntry* first, TNameSortEntry* last) {
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n < 4096) {
        std::sort(first, last, EntryLess{});
        return;
    }
    std::size_t count[257] = {};
    for (TNameSortEntry* e = first; e != last; ++e) ++count[(e->key[0] >> 56) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    std::vector<TNameSortEntry> moved(n);
    std::size_t at[256];
    std::copy(count, count + 256, at);
    for (TNameSortEntry* e = first; e != last; ++e) moved[at[e->key[0] >> 56]++] = *e;
    std::copy(moved.begin(), moved.end(), first);
    moved = {};
    for (int b = 0; b < 256; ++b) std::sort(first + count[b], first + count[b + 1], EntryLess{});
}

// ---- reading ----

struct TableShape {
    uint32_t headerLength = 0;
    uint32_t recordLength = 0;
    int64_t fileSize = 0;
};

// The two lengths of the table's header, read apart from the reader so that
// the rows can be given room before any is read: a header that claims more
// records than the file holds must not make a huge block.
bool ReadShape(const std::string& path, TableShape& shape) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t fixed[12];
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && ::pread(fd, fixed, sizeof fixed, 0) == sizeof fixed;
    ::close(fd);
    if (!ok) return false;
    shape.headerLength = static_cast<uint32_t>(fixed[8] | (fixed[9] << 8));
    shape.recordLength = static_cast<uint32_t>(fixed[10] | (fixed[11] << 8));
    shape.fileSize = st.st_size;
    return true;
}

// One run of records, from `first` to `last` (counted from 1), read into
// `out` as live rows, at most `capacity` of them.
struct Run {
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
};

// Asks for the pages of the block at once, by the thread that fills them:
// one call instead of a fault per page. Where the system cannot, the pages
// come a fault at a time as before.
void Prefault(void* from, std::size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

void ReadRun(const std::string& tablePath, Run& run) {
    Prefault(run.out, std::size_t{run.capacity} * sizeof(TBbsRecord));
    if (run.entries != nullptr)
        Prefault(run.entries, std::size_t{run.capacity} * sizeof(TNameSortEntry));
    TDbfTable table(tablePath);
    table.Open();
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
    table.Close();
    if (run.entries != nullptr) SortEntries(run.entries, run.entries + run.loaded);
}

}  // namespace

// ---- identity ----

TFileIdentity IdentityOf(const std::string& path) {
    TFileIdentity id;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.known = true;
    return id;
}

// ---- TBoardStore ----

void TBoardStore::FreeDeleter::operator()(TBbsRecord* p) const {
    if (p != nullptr) ::munmap(p, bytes);
}

void TBoardStore::AllocateRows(std::size_t rows) {
    // Zero pages: the rows a read never fills cost nothing, and every field's
    // spare bytes are zero.
    const std::size_t bytes = (rows + 1) * sizeof(TBbsRecord);
    base_ = std::unique_ptr<TBbsRecord[], FreeDeleter>(static_cast<TBbsRecord*>(MapBlock(bytes)),
                                                       FreeDeleter{bytes});
}

TBoardStore::~TBoardStore() = default;

std::shared_ptr<const TBoardStore> TBoardStore::Load(const std::string& tablePath,
                                                     const TStoreProgress& progress,
                                                     bool withOrder) {
    const Clock::time_point start = Clock::now();
    const std::string path = ResolveDataFile(TDbfTable(tablePath).FileName);
    const TFileIdentity before = IdentityOf(path);

    // Opening it here gives the status an open of the table gives; the
    // record count then bounds the runs.
    int32_t claimed = 0;
    {
        TDbfTable table(tablePath);
        table.Open();
        if (table.Status != dbOk) return nullptr;
        claimed = table.RecCount;
        table.Close();
    }
    TableShape shape;
    if (!ReadShape(path, shape)) return nullptr;
    // Records past the end of the file cannot be read whole: no room for them.
    uint64_t fits = 0;
    if (shape.recordLength > 0 && shape.fileSize > shape.headerLength) {
        fits = static_cast<uint64_t>(shape.fileSize - shape.headerLength) / shape.recordLength;
    }
    const uint32_t slots = static_cast<uint32_t>(
        std::min<uint64_t>({fits, static_cast<uint64_t>(std::max(claimed, 0)), UINT32_MAX - 1}));

    std::shared_ptr<TBoardStore> store(new TBoardStore);
    store->AllocateRows(slots);
    std::unique_ptr<TMapped<TNameSortEntry>> entries;
    if (withOrder) entries = std::make_unique<TMapped<TNameSortEntry>>(slots);

    std::atomic<uint64_t> done{0};
    Run runs[2];
    const bool split = slots >= kParallelRows && TwoCores();
    const int32_t half = split ? static_cast<int32_t>(slots / 2) : static_cast<int32_t>(slots);
    runs[0] = Run{1, half, store->base_.get(), static_cast<uint32_t>(half), &done};
    // The second run reads on to the table's claimed end, so that a table cut
    // short ends its rows as a scan would end them.
    runs[1] =
        Run{half + 1, std::max(claimed, half), store->base_.get() + half, slots - half, &done};
    if (entries) {
        runs[0].entries = entries->get();
        runs[1].entries = entries->get() + half;
    }
    if (split) {
        // Each run on a thread of its own while this one tells the progress;
        // a run that gets no thread is read here.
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
                if (progress) progress(done.load(std::memory_order_relaxed), slots);
            }
            work[k].get();  // passes on what the run threw
        }
    } else {
        runs[0].last = std::max(claimed, 0);
        runs[0].capacity = slots;
        ReadRun(tablePath, runs[0]);
    }
    if (!runs[0].opened) return nullptr;

    store->hasAreaColumn_ = runs[0].hasAreaColumn;
    store->count_ = runs[0].loaded;
    store->cutShort_ = !runs[0].complete;
    if (split && runs[0].complete) {
        if (runs[1].loaded > 0) {
            store->split_ = runs[0].loaded;
            store->gap_ = static_cast<uint32_t>(half) - runs[0].loaded;
        }
        store->count_ += runs[1].loaded;
        store->cutShort_ = !runs[1].opened || !runs[1].complete;
    }
    if (progress) progress(store->count_, slots);
    store->readSeconds_ = SecondsSince(start);
    if (entries) {
        const Clock::time_point merge = Clock::now();
        const uint32_t second =
            split && store->count_ > runs[0].loaded ? store->count_ - runs[0].loaded : 0;
        std::call_once(store->orderOnce_, [&] {
            store->NumberNames(entries->get(), runs[0].loaded, entries->get() + half, second);
        });
        store->orderSeconds_ = SecondsSince(merge);
    }

    // A file that changed while it was read may have given rows of either
    // state: its identity stays unknown, so that the next look reads it again.
    const TFileIdentity after = IdentityOf(path);
    if (before.Matches(after)) store->identity_ = before;
    return store;
}

std::shared_ptr<const TBoardStore> TBoardStore::FromRecords(std::vector<TBbsRecord> rows) {
    std::shared_ptr<TBoardStore> store(new TBoardStore);
    store->AllocateRows(rows.size());
    std::copy(rows.begin(), rows.end(), store->base_.get());
    store->count_ = static_cast<uint32_t>(rows.size());
    return store;
}

void TBoardStore::BuildOrder() const {
    const Clock::time_point start = Clock::now();
    const uint32_t n = count_;
    TMapped<TNameSortEntry> entries(n);
    // Each half is keyed and sorted on a core of its own, then the halves are
    // merged while the names are numbered.
    const uint32_t mid = n >= kParallelRows && TwoCores() ? n / 2 : n;
    auto sortPart = [&](uint32_t lo, uint32_t hi) {
        for (uint32_t r = lo; r < hi; ++r) entries[r] = MakeEntry(Row(r), r - lo);
        SortEntries(entries.get() + lo, entries.get() + hi);
    };
    if (mid < n) {
        std::future<void> second;
        try {
            second = std::async(std::launch::async, sortPart, mid, n);
        } catch (const std::system_error&) {
        }
        sortPart(0, mid);
        if (second.valid()) {
            second.get();
        } else {
            sortPart(mid, n);
        }
    } else {
        sortPart(0, n);
    }
    NumberNames(entries.get(), mid, entries.get() + mid, n - mid);
    orderSeconds_ = SecondsSince(start);
}

void TBoardStore::NumberNames(const TNameSortEntry* a, uint32_t aCount, const TNameSortEntry* b,
                              uint32_t bCount) const {
    // The rows of b follow those of a: on a tie of names a's row comes first.
    auto alpha = std::make_shared<std::vector<uint32_t>>();
    ranks_.assign(count_, 0);
    const TNameSortEntry* aEnd = a + aCount;
    const TNameSortEntry* bEnd = b + bCount;
    const TNameSortEntry* last = nullptr;
    while (a != aEnd || b != bEnd) {
        const TNameSortEntry* e;
        uint32_t row;
        if (b == bEnd || (a != aEnd && CompareKeys(*b, *a) >= 0)) {
            e = a++;
            row = e->row;
        } else {
            e = b++;
            row = aCount + e->row;
        }
        if (last == nullptr || CompareKeys(*last, *e) != 0) alpha->push_back(row);
        ranks_[row] = static_cast<uint32_t>(alpha->size() - 1);
        last = e;
    }
    alpha->shrink_to_fit();
    alpha_ = std::move(alpha);
    orderBuilt_.store(true, std::memory_order_release);
}

std::shared_ptr<const std::vector<uint32_t>> TBoardStore::Alphabetical() const {
    std::call_once(orderOnce_, [this] { BuildOrder(); });
    return alpha_;
}

const std::vector<uint32_t>& TBoardStore::NameRanks() const {
    std::call_once(orderOnce_, [this] { BuildOrder(); });
    return ranks_;
}

std::vector<uint32_t> TBoardStore::FirstOfEachName(std::vector<uint32_t> rows) const {
    if (rows.empty()) return rows;
    const std::vector<uint32_t>& ranks = NameRanks();
    const std::size_t names = alpha_->size();
    std::vector<uint32_t> out;
    if (rows.size() * 8 < names) {
        // Few rows: sort them by name, then row.
        std::vector<uint64_t> keyed(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            keyed[i] = uint64_t{ranks[rows[i]]} << 32 | rows[i];
        std::sort(keyed.begin(), keyed.end());
        uint64_t lastRank = UINT64_MAX;
        for (const uint64_t k : keyed) {
            if (k >> 32 == lastRank) continue;
            lastRank = k >> 32;
            out.push_back(static_cast<uint32_t>(k));
        }
        return out;
    }
    // Many rows: the first row of each name, found in one pass, then the names
    // walked in order.
    std::vector<uint32_t> first(names, UINT32_MAX);
    for (const uint32_t r : rows) first[ranks[r]] = std::min(first[ranks[r]], r);
    rows = {};
    for (const uint32_t r : first)
        if (r != UINT32_MAX) out.push_back(r);
    return out;
}

void TBoardStore::BuildAreas() const {
    const Clock::time_point start = Clock::now();
    // An AREA_C of at most three bytes and its length make one number.
    std::unordered_map<uint32_t, std::vector<uint32_t>> groups;
    uint32_t lastKey = UINT32_MAX;
    std::vector<uint32_t>* lastGroup = nullptr;
    for (uint32_t r = 0; r < count_; ++r) {
        const auto& code = Row(r).AREA_C;
        uint32_t key = static_cast<uint32_t>(code.size()) << 24;
        for (std::size_t i = 0; i < code.size(); ++i)
            key |= static_cast<uint32_t>(static_cast<uint8_t>(code[i])) << (16 - 8 * i);
        if (key != lastKey) {
            lastGroup = &groups[key];
            lastKey = key;
        }
        lastGroup->push_back(r);
    }
    for (auto& [key, rows] : groups) {
        std::string code;
        for (uint32_t i = 0; i < (key >> 24); ++i)
            code += static_cast<char>((key >> (16 - 8 * i)) & 0xFF);
        rows.shrink_to_fit();
        areas_.emplace(std::move(code), std::move(rows));
    }
    areasSeconds_ = SecondsSince(start);
}

std::vector<uint32_t> TBoardStore::AreaRows(std::string_view code, std::size_t* matched) const {
    if (matched != nullptr) *matched = 0;
    if (!hasAreaColumn_) return {};
    std::call_once(areasOnce_, [this] { BuildAreas(); });
    std::vector<uint32_t> rows;
    // The codes that begin with the code follow it in byte order.
    for (auto it = areas_.lower_bound(code); it != areas_.end() && it->first.starts_with(code);
         ++it)
        rows.insert(rows.end(), it->second.begin(), it->second.end());
    if (matched != nullptr) *matched = rows.size();
    return FirstOfEachName(std::move(rows));
}

TBoardStore::TTimings TBoardStore::Timings() const {
    return {readSeconds_, orderSeconds_, areasSeconds_};
}

// ---- the current store ----

namespace {

std::mutex gCurrentMutex;
std::string gCurrentPath;
std::shared_ptr<const TBoardStore> gCurrent;

}  // namespace

std::shared_ptr<const TBoardStore> CurrentBoardStore(const std::string& tablePath,
                                                     const TStoreProgress& progress,
                                                     bool withOrder) {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    if (gCurrent && gCurrentPath == tablePath) {
        const TFileIdentity now = IdentityOf(ResolveDataFile(TDbfTable(tablePath).FileName));
        if (gCurrent->Identity().Matches(now)) return gCurrent;
    }
    // Dropped before the new read, so that an unused old store does not
    // stand beside the new one.
    gCurrent.reset();
    gCurrent = TBoardStore::Load(tablePath, progress, withOrder);
    gCurrentPath = tablePath;
    return gCurrent;
}

void ForgetBoardStore() {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    gCurrent.reset();
    gCurrentPath.clear();
}

namespace {
TStoreProgressMaker gProgressMaker = nullptr;
}

void SetStoreProgressMaker(TStoreProgressMaker maker) {
    gProgressMaker = maker;
}

std::shared_ptr<const TBoardStore> DataDirBoardStore(bool withOrder) {
    return CurrentBoardStore(DataDir + "bbs", gProgressMaker ? gProgressMaker() : TStoreProgress(),
                             withOrder);
}

std::string DamagedTableText(std::size_t boardsRead) {
    return "BBS.DBF is damaged: " + std::to_string(boardsRead) + " boards read";
}
