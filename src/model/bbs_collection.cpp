#include "model/bbs_collection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "base/letter_case.h"

namespace {

// A board's sort text as three big-endian words beside its position and its
// place before the sort: sorting then compares integers held in the entry,
// not texts behind a pointer to each record. The first 23 bytes are
// zero-filled; byte 23 holds the length, or 24 for a longer text, so that
// equal words mean equal texts unless both are longer than 23 bytes (only
// names and sysops can be).
struct TSortEntry {
    uint64_t key[3];
    uint32_t pos;
    uint32_t seq;
};

constexpr std::size_t kKeyBytes = 23;

TSortEntry MakeSortEntry(std::string_view text, uint32_t pos, uint32_t seq) {
    unsigned char bytes[24] = {};
    const std::size_t len = text.size();
    std::memcpy(bytes, text.data(), std::min(len, kKeyBytes));
    bytes[kKeyBytes] = static_cast<unsigned char>(std::min(len, kKeyBytes + 1));
    TSortEntry e;
    for (int k = 0; k < 3; ++k) {
        uint64_t w = 0;
        for (int b = 0; b < 8; ++b) w = (w << 8) | bytes[8 * k + b];
        e.key[k] = w;
    }
    e.pos = pos;
    e.seq = seq;
    return e;
}

// A text that comes as a number in its order (a name's rank in the store,
// a column's sort code) beside the place before the sort, in one word: the
// sort then compares one integer, and the place breaks ties. Descending
// turns the number round, so that ties still keep their order.
TSortEntry CodedEntry(uint32_t code, bool descending, uint32_t pos, uint32_t seq) {
    const uint64_t c = descending ? ~code : code;
    return {{(c << 32) | seq, 0, 0}, pos, seq};
}

bool BothLong(const TSortEntry& a) {
    return (a.key[2] & 0xFF) > kKeyBytes;
}

}  // namespace

TBbsCollection TBbsCollection::OnStore(std::shared_ptr<const TBoardStore> store,
                                       std::shared_ptr<const std::vector<uint32_t>> rows) {
    TBbsCollection c;
    c.store_ = std::move(store);
    c.shared_ = std::move(rows);
    return c;
}

TBbsCollection TBbsCollection::OnStore(std::shared_ptr<const TBoardStore> store,
                                       std::vector<uint32_t> rows) {
    TBbsCollection c;
    c.store_ = std::move(store);
    c.own_ = std::move(rows);
    return c;
}

TBbsCollection TBbsCollection::FromRows(TBoardList rows) {
    std::vector<TBbsRecord> records;
    records.reserve(rows.size());
    for (const auto& b : rows)
        if (b) records.push_back(*b);
    TBoardList().swap(rows);
    std::shared_ptr<const TBoardStore> store = TBoardStore::FromRecords(std::move(records));
    if (!store) return {};
    auto order = store->Alphabetical();
    return OnStore(std::move(store), std::move(order));
}

TBbsCollection TBbsCollection::InOrder(std::shared_ptr<const TBoardStore> store,
                                       std::vector<uint32_t> positions,
                                       std::vector<std::unique_ptr<TBbsRecord>> extras) {
    TBbsCollection c;
    c.store_ = std::move(store);
    c.extra_ = std::move(extras);
    const uint64_t end = uint64_t{c.Base()} + c.extra_.size();
    std::erase_if(positions, [&](uint32_t p) {
        return p >= end || (p >= c.Base() && !c.extra_[p - c.Base()]);
    });
    c.own_ = std::move(positions);
    c.byName_ = false;
    return c;
}

void TBbsCollection::SortRows(std::vector<uint32_t>& rows, TSortColumn column,
                              bool descending) const {
    const std::size_t n = rows.size();
    if (n < 2) return;
    // Names of one store compare by the ranks it has built, when every board
    // is one of its rows.
    const uint32_t base = Base();
    const std::vector<uint32_t>* ranks =
        column == TSortColumn::Name && store_ ? store_->BuiltNameRanks() : nullptr;
    if (ranks != nullptr &&
        std::any_of(rows.begin(), rows.end(), [&](uint32_t p) { return p >= base; }))
        ranks = nullptr;
    const bool coded = ranks != nullptr || HasSortCode(column);
    // Left unfilled until each half is keyed.
    std::unique_ptr<TSortEntry[]> entries(new TSortEntry[n]);
    auto key = [&](std::size_t from, std::size_t to) {
        constexpr std::size_t kAhead = 16;  // the records lie anywhere in the store
        for (std::size_t i = from; i < to; ++i) {
            const auto seq = static_cast<uint32_t>(i);
            if (ranks != nullptr) {
                entries[i] = CodedEntry((*ranks)[rows[i]], descending, rows[i], seq);
                continue;
            }
            if (i + kAhead < to) __builtin_prefetch(&Record(rows[i + kAhead]));
            const TBbsRecord& board = Record(rows[i]);
            entries[i] = coded ? CodedEntry(SortCode(board, column), descending, rows[i], seq)
                               : MakeSortEntry(SortText(board, column), rows[i], seq);
        }
    };
    auto compare = [&](const TSortEntry& a, const TSortEntry& b) {
        for (int k = 0; k < 3; ++k)
            if (a.key[k] != b.key[k]) return a.key[k] < b.key[k] ? -1 : 1;
        if (!BothLong(a)) return 0;
        const int c = SortText(Record(a.pos), column).compare(SortText(Record(b.pos), column));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    // The place before the sort breaks every tie: a stable sort, either way.
    auto less = [&](const TSortEntry& a, const TSortEntry& b) {
        if (coded) return a.key[0] < b.key[0];
        const int c = compare(a, b);
        if (c != 0) return descending ? c > 0 : c < 0;
        return a.seq < b.seq;
    };
    auto keyAndSort = [&](std::size_t from, std::size_t to) {
        key(from, to);
        std::sort(entries.get() + from, entries.get() + to, less);
    };

    // A big list is keyed and sorted in two halves side by side, which are
    // then merged; a thread that cannot be started leaves it to one.
    constexpr std::size_t kHalvesFrom = 1 << 16;
    const std::size_t half = n / 2;
    bool halves = false;
    if (n >= kHalvesFrom && std::thread::hardware_concurrency() >= 2) {
        try {
            std::thread second([&] { keyAndSort(half, n); });
            keyAndSort(0, half);
            second.join();
            halves = true;
        } catch (const std::system_error&) {
        }
    }
    if (!halves) {
        keyAndSort(0, n);
        for (std::size_t i = 0; i < n; ++i) rows[i] = entries[i].pos;
        return;
    }
    // Walks both halves, writing each position as it comes first.
    std::size_t a = 0;
    std::size_t b = half;
    for (std::size_t i = 0; i < n; ++i) {
        const bool fromA = b == n || (a < half && !less(entries[b], entries[a]));
        rows[i] = fromA ? entries[a++].pos : entries[b++].pos;
    }
}

void TBbsCollection::SortBy(TSortColumn column, bool descending) {
    Compact();
    SortRows(OwnRows(), column, descending);
    byName_ = column == TSortColumn::Name && !descending;
}

std::vector<uint32_t>& TBbsCollection::OwnRows() const {
    if (shared_) {
        own_ = *shared_;
        shared_.reset();
    }
    return own_;
}

uint32_t TBbsCollection::AddExtra(const TBbsRecord& board) {
    extra_.push_back(std::make_unique<TBbsRecord>(board));
    return Base() + static_cast<uint32_t>(extra_.size() - 1);
}

bool TBbsCollection::Insert(std::unique_ptr<TBbsRecord> board) {
    if (!board) return false;
    if (!byName_) SortBy(TSortColumn::Name);
    Compact();
    std::vector<uint32_t>& rows = OwnRows();
    const auto at =
        rows.begin() + static_cast<std::ptrdiff_t>(FirstRowNotBefore(board->NAME.view()));
    if (at != rows.end() && Record(*at).NAME.view() == board->NAME.view()) return false;
    extra_.push_back(std::move(board));
    rows.insert(at, Base() + static_cast<uint32_t>(extra_.size() - 1));
    return true;
}

void TBbsCollection::MergeCopies(const TBbsCollection& other) {
    if (&other == this) return;
    if (!byName_) SortBy(TSortColumn::Name);
    Compact();
    other.Compact();
    if (!store_ && extra_.empty() && Rows().empty()) store_ = other.store_;
    const bool sameStore = store_ && store_ == other.store_;
    const uint32_t base = Base();
    // Rows of one store compare by the place of their names, when the store
    // has numbered them.
    const std::vector<uint32_t>* ranks = sameStore ? store_->BuiltNameRanks() : nullptr;
    auto compare = [&](uint32_t mine, uint32_t theirs) {
        if (ranks != nullptr && mine < base && theirs < base) {
            const uint32_t a = (*ranks)[mine];
            const uint32_t b = (*ranks)[theirs];
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        return CompareNames(Record(mine).NAME.view(), other.Record(theirs).NAME.view());
    };
    auto take = [&](uint32_t theirs) {
        return sameStore && theirs < base ? theirs : AddExtra(other.Record(theirs));
    };

    const std::vector<uint32_t>& mine = Rows();
    std::vector<uint32_t> theirsByName;
    if (!other.byName_) {
        theirsByName = other.Rows();
        other.SortRows(theirsByName, TSortColumn::Name, false);
    }
    const std::vector<uint32_t>& theirs = other.byName_ ? other.Rows() : theirsByName;
    std::vector<uint32_t> merged;
    merged.reserve(mine.size() + theirs.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < mine.size() && j < theirs.size()) {
        const int c = compare(mine[i], theirs[j]);
        if (c < 0) {
            merged.push_back(mine[i++]);
        } else if (c > 0) {
            merged.push_back(take(theirs[j++]));
        } else {
            // The board already here came first and wins.
            merged.push_back(mine[i++]);
            ++j;
        }
    }
    merged.insert(merged.end(), mine.begin() + static_cast<std::ptrdiff_t>(i), mine.end());
    for (; j < theirs.size(); ++j) merged.push_back(take(theirs[j]));
    own_ = std::move(merged);
    shared_.reset();
}

void TBbsCollection::MergeCopies(TBoardView boards) {
    TBoardList copies;
    copies.reserve(boards.size());
    for (const TBbsRecord* b : boards)
        if (b != nullptr) copies.push_back(std::make_unique<TBbsRecord>(*b));
    MergeCopies(FromRows(std::move(copies)));
}

TBbsCollection TBbsCollection::Pick(const std::vector<std::size_t>& indices) const {
    Compact();
    TBbsCollection out;
    out.store_ = store_;
    out.byName_ = byName_;
    const uint32_t base = Base();
    const std::vector<uint32_t>& rows = Rows();
    out.own_.reserve(indices.size());
    for (const std::size_t i : indices) {
        const uint32_t p = rows[i];
        out.own_.push_back(p < base ? p : out.AddExtra(*extra_[p - base]));
    }
    return out;
}

void TBbsCollection::FreeDeleter::operator()(uint32_t* p) const {
    std::free(p);
}

void TBbsCollection::AtRemove(std::size_t i) {
    if (i >= Count()) return;
    const std::size_t n = Rows().size();
    if (!removedTree_) {
        // calloc hands large blocks out as fresh zero pages: no pass over them.
        removedTree_.reset(static_cast<uint32_t*>(std::calloc(n + 1, sizeof(uint32_t))));
        if (!removedTree_) {
            std::vector<uint32_t>& rows = OwnRows();
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        removedMark_.assign(n, false);
    }
    const std::size_t p = Physical(i);
    removedMark_[p] = true;
    for (std::size_t j = p + 1; j <= n; j += j & (~j + 1)) ++removedTree_[j];
    ++removed_;
}

std::size_t TBbsCollection::RemovedBefore(std::size_t p) const {
    std::size_t count = 0;
    for (std::size_t j = p; j > 0; j -= j & (~j + 1)) count += removedTree_[j];
    return count;
}

std::size_t TBbsCollection::Physical(std::size_t i) const {
    if (removed_ == 0) return i;
    // Descends the tree to the (i + 1)-th place not marked: node pos + step
    // covers the `step` places after pos.
    const std::size_t n = Rows().size();
    std::size_t step = 1;
    while (step * 2 <= n) step *= 2;
    std::size_t pos = 0;
    std::size_t want = i + 1;
    for (; step > 0; step /= 2) {
        const std::size_t next = pos + step;
        if (next > n) continue;
        const std::size_t live = step - removedTree_[next];
        if (live < want) {
            pos = next;
            want -= live;
        }
    }
    return pos;
}

void TBbsCollection::Compact() const {
    if (removed_ == 0) return;
    const std::vector<uint32_t>& rows = Rows();
    std::vector<uint32_t> kept;
    kept.reserve(rows.size() - removed_);
    for (std::size_t p = 0; p < rows.size(); ++p) {
        if (!removedMark_[p]) kept.push_back(rows[p]);
    }
    // A shared order is left to its other holders; this list now has its own.
    own_ = std::move(kept);
    shared_.reset();
    removedTree_.reset();
    removedMark_.clear();
    removed_ = 0;
}

std::size_t TBbsCollection::FirstRowNotBefore(std::string_view name) const {
    const std::vector<uint32_t>& rows = Rows();
    const auto at =
        std::lower_bound(rows.begin(), rows.end(), name, [this](uint32_t p, std::string_view n) {
            return CompareNames(Record(p).NAME.view(), n) < 0;
        });
    return static_cast<std::size_t>(at - rows.begin());
}

std::size_t TBbsCollection::LowerBound(std::string_view name) const {
    const std::size_t p = FirstRowNotBefore(name);
    return removed_ == 0 ? p : p - RemovedBefore(p);
}

std::size_t TBbsCollection::FindNamePart(std::string_view foldedText, std::size_t from,
                                         bool backward) const {
    Compact();
    const std::vector<uint32_t>& rows = Rows();
    const std::size_t n = rows.size();
    if (n == 0) return 0;
    from %= n;
    // The records lie anywhere in the store: ask for a few ahead of the one
    // tested.
    constexpr std::size_t kAhead = 16;
    auto at = [&](std::size_t k) { return backward ? (from + n - k) % n : (from + k) % n; };
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) __builtin_prefetch(Record(rows[at(k + kAhead)]).NAME.data());
        const std::size_t i = at(k);
        if (letter_case::FindFolded(Record(rows[i]).NAME.view(), foldedText) !=
            std::string_view::npos)
            return i;
    }
    return n;
}
