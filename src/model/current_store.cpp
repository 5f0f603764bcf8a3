#include "model/current_store.h"

#include <mutex>

#include "table/dbf_table.h"

namespace {

std::mutex gCurrentMutex;
std::string gCurrentPath;
std::shared_ptr<const TBoardStore> gCurrent;

}  // namespace

std::shared_ptr<const TBoardStore> CurrentBoardStore(const std::string& tablePath,
                                                     const TStoreProgress& progress,
                                                     bool withOrder, TOsFailure* failure) {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    if (gCurrent && gCurrentPath == tablePath) {
        const TFileIdentity now = IdentityOf(ResolveDataFile(TDbfTable(tablePath).FileName));
        if (gCurrent->Identity().Matches(now)) return gCurrent;
    }
    // Dropped before the new read, so that an unused old store does not
    // stand beside the new one.
    gCurrent.reset();
    gCurrent = TBoardStore::Load(tablePath, progress, withOrder, failure);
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

std::shared_ptr<const TBoardStore> IssueBoardStore(const TIssue& issue, bool withOrder,
                                                   TOsFailure* failure) {
    return CurrentBoardStore(issue.Path(TIssueFile::Bbs),
                             gProgressMaker ? gProgressMaker() : TStoreProgress(), withOrder,
                             failure);
}

std::string DamagedTableText(std::size_t boardsRead) {
    return "BBS.DBF is damaged: " + std::to_string(boardsRead) + " boards read";
}
