#include "model/bbs_collection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
    const std::vector<uint32_t>& theirs = other.Rows();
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
