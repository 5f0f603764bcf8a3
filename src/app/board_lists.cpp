#include "app/board_lists.h"

#include "model/data_dir.h"
#include "table/dbf_table.h"

namespace {

void Tell(TLoadReport* report, const TBoardStore& store, std::size_t boards) {
    if (report == nullptr) return;
    report->CutShort = store.CutShort();
    report->BoardsRead = boards;
}

}  // namespace

std::optional<TTableRows> LoadAllBoards(TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = DataDirBoardStore();
    if (!store) return std::nullopt;
    Tell(report, *store, store->RowCount());
    return TTableRows(std::move(store));
}

std::optional<TBbsCollection> LoadAlphaList(TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = DataDirBoardStore(true);
    if (!store) return std::nullopt;
    Tell(report, *store, store->RowCount());
    // The order is built once per store and shared by every such list.
    auto order = store->Alphabetical();
    return TBbsCollection::OnStore(std::move(store), std::move(order));
}

std::optional<TBbsCollection> LoadAreaBoards(std::string_view areaCode, TLoadReport* report) {
    std::shared_ptr<const TBoardStore> store = DataDirBoardStore(true);
    if (!store) return std::nullopt;
    std::size_t read = 0;
    std::vector<uint32_t> rows = store->AreaRows(areaCode.substr(0, 3), &read);
    Tell(report, *store, read);
    return TBbsCollection::OnStore(std::move(store), std::move(rows));
}

std::optional<std::vector<TAreaRecord>> LoadAreas() {
    TDbfTable table(CurrentIssue().Path(TIssueFile::Areas));
    table.Open();
    if (table.Status != dbOk) return std::nullopt;
    std::vector<TAreaRecord> areas;
    for (table.First(); table.Status == dbOk; table.Next()) {
        TAreaRecord area;
        area.AREA_C = table.GetField("AREA_C");
        area.DESC = table.GetField("DESC");
        area.NARR = table.GetField("NARR");
        areas.push_back(area);
    }
    table.Close();
    return areas;
}
