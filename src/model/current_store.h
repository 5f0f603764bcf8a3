// The board store of an issue's bbs.dbf, and what a load of it tells.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/os_failure.h"
#include "model/board_store.h"
#include "model/issue.h"
#include "model/store_cache.h"

// What a load or a search could read of bbs.dbf. A table cut short (a record
// that cannot be read whole) ends the read early: what follows works on the
// boards before it. A failure of the system on the file (Failure) leaves no
// list at all: the caller hands it on to the report that ends the program.
struct TLoadReport {
    bool CutShort = false;
    std::size_t BoardsRead = 0;
    TOsFailure Failure;
};

// The one wording by which every load, search and export tells of a table cut
// short; it fits the message box with a seven-figure count.
std::string DamagedTableText(std::size_t boardsRead);

// What the user is told when bbs.dbf cannot be opened for a list, a search or
// an export.
inline constexpr const char* kBbsOpenError = "BBS.DBF could not be opened";

// The board store of the issue's bbs.dbf, from the issue's cache, with the
// progress function its maker gives for a long load.
std::shared_ptr<const TBoardStore> IssueBoardStore(const TIssue& issue, bool withOrder = false,
                                                   TOsFailure* failure = nullptr);
