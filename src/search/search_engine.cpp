#include "search/search_engine.h"

#include "model/current_store.h"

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
