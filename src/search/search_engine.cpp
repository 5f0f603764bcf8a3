#include "search/search_engine.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>

#include "model/current_store.h"
#include "model/store_reader.h"

namespace {

// How many boards ahead a walk over a list fetches.
constexpr std::size_t kLookAhead = 8;

}  // namespace

TCandidates::TCandidates(const TBbsCollection* source, const TIssue& issue)
    : source_(source), issue_(issue) {
    // Items() takes out the boards removed with Del: they are no candidates.
    if (source_ != nullptr) list_ = source_->Items();
}

bool TCandidates::Open() {
    if (source_ != nullptr) return true;
    store_ = IssueBoardStore(issue_, false, &failure_);
    if (!store_) return false;
    // An empty table, or one of deleted rows only, has no candidate: that is
    // no failure. A table whose first live row cannot be read is one.
    return !(store_->CutShort() && store_->RowCount() == 0);
}

const TBbsRecord* TCandidates::NextCandidate(uint16_t /*columns*/) {
    if (source_ != nullptr) {
        if (cursor_ >= list_.size()) return nullptr;
        // A list's boards lie in the store in table order, not in name order:
        // ask for boards a little ahead, so that the test does not wait on
        // each one in turn.
        if (cursor_ + kLookAhead < list_.size()) {
            const auto* ahead = reinterpret_cast<const char*>(list_[cursor_ + kLookAhead]);
            for (std::size_t at = 0; at < sizeof(TBbsRecord); at += 64)
                __builtin_prefetch(ahead + at);
            __builtin_prefetch(ahead + sizeof(TBbsRecord) - 1);
        }
        return list_[cursor_++];
    }
    if (!store_ || cursor_ >= store_->RowCount()) return nullptr;
    return &store_->Row(static_cast<uint32_t>(cursor_++));
}

void TCandidates::KeepCandidate() {
    if (cursor_ > 0) kept_.push_back(static_cast<uint32_t>(cursor_ - 1));
}

void TCandidates::KeepPassingRows(TSliceTest slice, const void* test) {
    const uint32_t first =
        static_cast<uint32_t>(std::min<std::size_t>(cursor_, store_->RowCount()));
    const uint32_t last = store_->RowCount();
    cursor_ = last;
    if (last - first < kParallelRows || !TwoCores()) {
        slice(test, *store_, first, last, kept_);
        return;
    }
    // Slices taken in turn by whichever thread is free: on a busy machine
    // the second thread may start late or not at all, and this one then
    // does the rest rather than wait for a fixed half.
    constexpr uint32_t kSlice = 1u << 15;
    const uint32_t slices = (last - first + kSlice - 1) / kSlice;
    std::vector<std::vector<uint32_t>> kept(slices);
    std::atomic<uint32_t> next{0};
    auto work = [&] {
        for (uint32_t s; (s = next.fetch_add(1, std::memory_order_relaxed)) < slices;) {
            const uint32_t lo = first + s * kSlice;
            slice(test, *store_, lo, std::min(last, lo + kSlice), kept[s]);
        }
    };
    std::future<void> helper;
    try {
        helper = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    }
    work();
    if (helper.valid()) helper.get();
    std::size_t total = kept_.size();
    for (const auto& k : kept) total += k.size();
    kept_.reserve(total);
    for (const auto& k : kept) kept_.insert(kept_.end(), k.begin(), k.end());
}

TBbsCollection TCandidates::TakeMatches() {
    if (source_ != nullptr) {
        std::vector<std::size_t> indices(kept_.begin(), kept_.end());
        kept_ = {};
        return source_->Pick(indices);
    }
    if (!store_) return {};
    std::vector<uint32_t> rows = store_->FirstOfEachName(std::move(kept_));
    kept_ = {};
    return TBbsCollection::OnStore(store_, std::move(rows));
}

TLoadReport TCandidates::Report() const {
    TLoadReport report;
    report.Failure = failure_;
    if (store_) {
        report.CutShort = store_->CutShort();
        report.BoardsRead = store_->RowCount();
    }
    return report;
}
