#include "model/store_cache.h"

#include "table/dbf_table.h"

std::shared_ptr<const TBoardStore> TBoardStoreCache::Get(const std::string& tablePath,
                                                         const TStoreProgress& progress,
                                                         bool withOrder, TOsFailure* failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && path_ == tablePath) {
        const TFileIdentity now = IdentityOf(ResolveDataFile(TDbfTable(tablePath).FileName));
        if (current_->Identity().Matches(now)) return current_;
    }
    // Dropped before the new read, so that an unused old store does not
    // stand beside the new one.
    current_.reset();
    current_ = TBoardStore::Load(tablePath, progress, withOrder, failure);
    path_ = tablePath;
    return current_;
}

void TBoardStoreCache::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    current_.reset();
    path_.clear();
}
