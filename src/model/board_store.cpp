#include "model/board_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "model/mapped_block.h"
#include "model/name_sort.h"
#include "model/store_reader.h"
#include "table/dbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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
    UnmapBlock(p, bytes);
}

void TBoardStore::AllocateRows(std::size_t rows) {
    // Zero pages: the rows a read never fills cost nothing, and every field's
    // spare bytes are zero.
    const std::size_t bytes = (rows + 1) * sizeof(TBbsRecord);
    base_ = std::unique_ptr<TBbsRecord[], FreeDeleter>(static_cast<TBbsRecord*>(MapBlock(bytes)),
                                                       FreeDeleter{bytes});
}

TBoardStore::~TBoardStore() = default;

namespace {

// The table's shape as its reader opens it: the record count bounds the rows,
// and the lengths say how many of them the file can hold whole.
std::optional<TDbfShape> OpenedShape(const std::string& tablePath, TOsFailure& failure) {
    TDbfTable table(tablePath);
    table.Open();
    if (table.Status == TDbfStatus::OsError) failure = table.Failure();
    if (table.Status != TDbfStatus::Ok) return std::nullopt;
    const TDbfShape shape = table.Shape();
    table.Close();
    return shape;
}

// Room for the rows: records past the end of the file cannot be read whole,
// so a header that claims more than the file holds makes no huge block.
uint32_t RowSlots(const TDbfShape& shape) {
    uint64_t fits = 0;
    if (shape.recordLength > 0 && shape.fileSize > shape.headerLength) {
        fits = static_cast<uint64_t>(shape.fileSize - shape.headerLength) / shape.recordLength;
    }
    // The count as the reader gives it: a count past INT32_MAX reads as none.
    const int32_t claimed = static_cast<int32_t>(shape.recordCount);
    return static_cast<uint32_t>(
        std::min<uint64_t>({fits, static_cast<uint64_t>(std::max(claimed, 0)), UINT32_MAX - 1}));
}

}  // namespace

std::shared_ptr<const TBoardStore> TBoardStore::Load(const std::string& tablePath,
                                                     const TStoreProgress& progress, bool withOrder,
                                                     TOsFailure* failure) {
    TOsFailure ignored;
    TOsFailure& osFailure = failure ? *failure : ignored;
    const Clock::time_point start = Clock::now();
    const std::string path = ResolveDataFile(TDbfTable(tablePath).FileName);
    const TFileIdentity before = IdentityOf(path);
    const std::optional<TDbfShape> shape = OpenedShape(tablePath, osFailure);
    if (!shape) return nullptr;
    const uint32_t slots = RowSlots(*shape);

    std::shared_ptr<TBoardStore> store(new TBoardStore);
    store->AllocateRows(slots);
    std::unique_ptr<TMapped<TNameSortEntry>> entries;
    if (withOrder) entries = std::make_unique<TMapped<TNameSortEntry>>(slots);
    const TRowsRead read =
        ReadRows(tablePath, static_cast<int32_t>(shape->recordCount), slots, store->base_.get(),
                 entries ? entries->get() : nullptr, progress);
    // A failure of the system while the table was read is no store: handed
    // back once both reading threads have ended.
    for (const TStoreRun& run : read.runs) {
        if (run.osError != 0) {
            osFailure = {run.osErrorPath, run.osError};
            return nullptr;
        }
    }
    if (!read.runs[0].opened) return nullptr;
    store->TakeRows(read);
    if (progress) progress(store->count_, slots);
    store->readSeconds_ = SecondsSince(start);
    if (entries) {
        const Clock::time_point merge = Clock::now();
        const uint32_t first = read.runs[0].loaded;
        std::call_once(store->orderOnce_, [&] {
            store->NumberNames(entries->get(), first, entries->get() + read.half,
                               store->count_ - first);
        });
        store->orderSeconds_ = SecondsSince(merge);
    }

    // A file that changed while it was read may have given rows of either
    // state: its identity stays unknown, so that the next look reads it again.
    if (before.Matches(IdentityOf(path))) store->identity_ = before;
    return store;
}

void TBoardStore::TakeRows(const TRowsRead& read) {
    const TStoreRun& first = read.runs[0];
    const TStoreRun& second = read.runs[1];
    hasAreaColumn_ = first.hasAreaColumn;
    count_ = first.loaded;
    cutShort_ = !first.complete;
    // The second half's rows count only when the first half was read to its
    // end: a table cut short in the first half ends there.
    if (read.split && first.complete) {
        if (second.loaded > 0) {
            split_ = first.loaded;
            gap_ = read.half - first.loaded;
        }
        count_ += second.loaded;
        cutShort_ = !second.opened || !second.complete;
    }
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
    // Room for every name at once: the pages past the last name are never
    // touched, and the list is never copied to grow.
    alpha->reserve(count_);
    ranks_.assign(count_, 0);
    const TNameSortEntry* aEnd = a + aCount;
    const TNameSortEntry* bEnd = b + bCount;
    const TNameSortEntry* last = nullptr;
    // The keys merged so far go back to the system as the merge goes on, so
    // that the list grows into the room they leave.
    constexpr std::size_t kRelease = std::size_t{1} << 16;
    const TNameSortEntry* aFreed = a;
    const TNameSortEntry* bFreed = b;
    std::size_t sinceFreed = 0;
    while (a != aEnd || b != bEnd) {
        if (++sinceFreed == kRelease) {
            sinceFreed = 0;
            // The entry last compared stays.
            if (a - aFreed > 1) {
                ReleasePages(aFreed, a - 1);
                aFreed = a - 1;
            }
            if (b - bFreed > 1) {
                ReleasePages(bFreed, b - 1);
                bFreed = b - 1;
            }
        }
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
    // walked in order. On two cores each thread takes the names of one half
    // of the order, so that neither waits on the other's writes.
    auto firstOf = [&rows, &ranks](uint32_t lo, uint32_t hi, std::vector<uint32_t>& found) {
        std::vector<uint32_t> first(hi - lo, UINT32_MAX);
        for (const uint32_t r : rows) {
            const uint32_t at = ranks[r] - lo;
            if (at < hi - lo) first[at] = std::min(first[at], r);
        }
        for (const uint32_t r : first)
            if (r != UINT32_MAX) found.push_back(r);
    };
    const uint32_t n = static_cast<uint32_t>(names);
    if (rows.size() < kParallelRows || !TwoCores()) {
        firstOf(0, n, out);
        return out;
    }
    std::vector<uint32_t> upper;
    std::future<void> second;
    try {
        second = std::async(std::launch::async, firstOf, n / 2, n, std::ref(upper));
    } catch (const std::system_error&) {
    }
    firstOf(0, n / 2, out);
    if (second.valid()) {
        second.get();
    } else {
        firstOf(n / 2, n, upper);
    }
    out.insert(out.end(), upper.begin(), upper.end());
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
