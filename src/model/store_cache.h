// The board store a program keeps of a table file, read again only when the
// file has changed.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/os_failure.h"
#include "model/board_store.h"

// Makes the progress function for one load of a store; the screen sets one
// that shows a box, while the command line, tests and tools load without.
using TStoreProgressMaker = std::function<TStoreProgress()>;

// One store at a time: the one read before, while its file is unchanged.
// Safe to ask from several threads.
class TBoardStoreCache {
  public:
    // The store of the table file: the one read before while the file's
    // identity (device, inode, size, modification time) is unchanged, or a
    // new read. Null when the table cannot be opened; the store read before is
    // then forgotten, though lists on it keep it alive.
    // With the order, a store read now has its alphabetical list built in the
    // same pass (a store read before builds it on first use).
    // A failure of the system on the file is in *failure, when given.
    std::shared_ptr<const TBoardStore> Get(const std::string& tablePath,
                                           const TStoreProgress& progress = {},
                                           bool withOrder = false, TOsFailure* failure = nullptr);

    // Forgets the store, so that the next Get reads the file whatever its
    // identity.
    void Forget();

    // The maker of progress functions for the loads IssueBoardStore starts;
    // none by default.
    void SetProgressMaker(TStoreProgressMaker maker) { progressMaker_ = maker; }
    TStoreProgress MakeProgress() const {
        return progressMaker_ ? progressMaker_() : TStoreProgress();
    }

  private:
    std::mutex mutex_;
    std::string path_;
    std::shared_ptr<const TBoardStore> current_;
    TStoreProgressMaker progressMaker_ = nullptr;
};
