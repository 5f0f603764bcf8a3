#include "search/search_engine.h"

#include "model/commands.h"
#include "model/data_dir.h"

namespace {

// How many boards ahead a walk over a list fetches.
constexpr std::size_t kLookAhead = 8;

}  // namespace

bool IsSearchCommand(uint16_t command) {
    switch (command) {
        case cmSearchKeyword:
        case cmSearchModem:
        case cmSearchSoftware:
        case cmSearchNetwork:
        case cmSearchMail:
        case cmSearchFeature:
            return true;
        default:
            return false;
    }
}

TCandidates::TCandidates(const TBbsCollection* source) {
    // Items() takes out the boards removed with Del: they are no candidates.
    if (source != nullptr) source_ = &source->Items();
}

TCandidates::~TCandidates() {
    loader_.reset();  // it holds positions into the open table
    if (table_ && table_->IsOpen) table_->Close();
}

bool TCandidates::Open() {
    if (source_ != nullptr) return true;
    table_ = std::make_unique<TDbfTable>(DataDir + "bbs");
    table_->Open();
    if (table_->Status != dbOk) return false;
    loader_ = std::make_unique<TBoardLoader>(*table_);
    table_->First();
    // An empty table, or one of deleted rows only, ends at once: that is no
    // failure, just no candidate.
    return table_->Status == dbOk || table_->Status == dbOutOfRange;
}

const TBbsRecord* TCandidates::NextCandidate(uint16_t columns) {
    if (source_ != nullptr) {
        if (cursor_ >= source_->size()) return nullptr;
        // A list's boards lie in memory in the order they were loaded, not in
        // name order: ask for boards a little ahead, so that the test does not
        // wait on each one in turn.
        if (cursor_ + kLookAhead < source_->size()) {
            const auto* ahead =
                reinterpret_cast<const char*>((*source_)[cursor_ + kLookAhead].get());
            for (std::size_t at = 0; at < sizeof(TBbsRecord); at += 64)
                __builtin_prefetch(ahead + at);
            __builtin_prefetch(ahead + sizeof(TBbsRecord) - 1);
        }
        return (*source_)[cursor_++].get();
    }
    if (!table_ || !table_->IsOpen) return nullptr;
    // The row stays current until the next call, so that a match can still
    // be copied whole.
    if (started_) table_->Next();
    started_ = true;
    if (table_->Status != dbOk) return nullptr;
    loader_->LoadColumns(candidate_, columns);
    loaded_ = columns;
    return &candidate_;
}

std::unique_ptr<TBbsRecord> TCandidates::CopyCandidate() {
    if (source_ != nullptr) return std::make_unique<TBbsRecord>(*(*source_)[cursor_ - 1]);
    // The columns the test read are loaded already.
    auto copy = std::make_unique<TBbsRecord>(candidate_);
    loader_->LoadColumns(*copy, bcAll & ~loaded_);
    return copy;
}

bool TCandidates::ReadFailed() const {
    if (!table_) return false;
    if (!table_->IsOpen) return true;
    return table_->Status != dbOk && table_->Status != dbOutOfRange;
}
