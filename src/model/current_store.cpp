/*
 * Fetches the board store of an issue's bbs.dbf through the issue's shared cache, and words the
 * damaged-table message with the count of boards read.
 */
#include "model/current_store.h"

std::shared_ptr<const TBoardStore> IssueBoardStore(const TIssue& issue, bool withOrder,
                                                   TOsFailure* failure) {
    TBoardStoreCache& stores = issue.Stores();
    return stores.Get(issue.Path(TIssueFile::Bbs), stores.MakeProgress(), withOrder, failure);
}

std::string DamagedTableText(std::size_t boardsRead) {
    return "BBS.DBF is damaged: " + std::to_string(boardsRead) + " boards read";
}
