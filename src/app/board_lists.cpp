/*
 * Loads the board and area tables for the windows. The three board loaders share one path. Store
 * fetches the issue's board store and copies any system failure into the report. Tell records
 * whether the store was cut short and how many boards were read. Each loader then wraps the shared
 * store in its own kind of list. LoadAreas instead opens areas.dbf itself and reads it row by row.
 */
#include "app/board_lists.h"

#include "table/dbf_table.h"

namespace {

// The store of the issue's bbs.dbf, with a failure of the system on it told
// to the report.
std::shared_ptr<const TBoardStore> Store(const TIssue& issue, bool withOrder, TLoadReport* report) {
    TOsFailure failure;
    // withOrder is true for the two loaders that work by name, false for the table-order list.
    std::shared_ptr<const TBoardStore> store = IssueBoardStore(issue, withOrder, &failure);
    // Written on every call, so a report reused from an earlier load never keeps that load's
    // failure.
    if (report != nullptr) report->Failure = failure;
    return store;
}

void Tell(TLoadReport* report, const TBoardStore& store, std::size_t boards) {
    if (report == nullptr) return;
    report->CutShort = store.CutShort();
    report->BoardsRead = boards;
}

}  // namespace

std::optional<TTableRows> LoadAllBoards(const TIssue& issue, TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = Store(issue, false, report);
    if (!store) return std::nullopt;
    Tell(report, *store, store->RowCount());
    return TTableRows(std::move(store));
}

std::optional<TBbsCollection> LoadAlphaList(const TIssue& issue, TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = Store(issue, true, report);
    if (!store) return std::nullopt;
    Tell(report, *store, store->RowCount());
    // The order is built once per store and shared by every such list.
    auto order = store->Alphabetical();
    return TBbsCollection::OnStore(std::move(store), std::move(order));
}

std::optional<TBbsCollection> LoadAreaBoards(const TIssue& issue, std::string_view areaCode,
                                             TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = Store(issue, true, report);
    if (!store) return std::nullopt;
    std::size_t read = 0;
    // Only the first three characters of the code are matched, and substr copes with a shorter
    // one. read counts the rows of the area, not of the whole table.
    std::vector<uint32_t> rows = store->AreaRows(areaCode.substr(0, 3), &read);
    Tell(report, *store, read);
    return TBbsCollection::OnStore(std::move(store), std::move(rows));
}

std::optional<std::vector<TAreaRecord>> LoadAreas(const TIssue& issue, TOsFailure* failure) {
    TDbfTable table(issue.Path(TIssueFile::Areas));
    table.Open();
    // Only an OS failure is handed back. Any other status but Ok gives nullopt with *failure
    // untouched.
    if (table.Status == TDbfStatus::OsError && failure != nullptr) *failure = table.Failure();
    if (table.Status != TDbfStatus::Ok) return std::nullopt;
    std::vector<TAreaRecord> areas;
    // Stops at the first status other than Ok, which is either the end of the table or an error;
    // the check below tells the two apart.
    for (table.First(); table.Status == TDbfStatus::Ok; table.Next()) {
        TAreaRecord area;
        area.AREA_C = table.GetField("AREA_C");
        area.DESC = table.GetField("DESC");
        area.NARR = table.GetField("NARR");
        areas.push_back(area);
    }
    if (table.Status == TDbfStatus::OsError) {
        if (failure != nullptr) *failure = table.Failure();
        return std::nullopt;
    }
    table.Close();
    return areas;
}
