#include "app/board_lists.h"

#include "model/board_loader.h"
#include "model/data_dir.h"
#include "table/dbf_table.h"

namespace {

void Tell(TLoadReport* report, const TDbfTable& table, std::size_t boards) {
    if (report == nullptr) return;
    report->CutShort = table.Status == dbShortRead;
    report->BoardsRead = boards;
}

}  // namespace

std::string DamagedTableText(std::size_t boardsRead) {
    return "BBS.DBF is damaged: " + std::to_string(boardsRead) + " boards read";
}

std::optional<TBoardList> LoadAllBoards(TLoadReport* report) {
    TDbfTable table(DataDir + "bbs");
    table.Open();
    if (table.Status != dbOk) return std::nullopt;
    TBoardList rows;
    TBoardLoader loader(table);
    for (table.First(); table.Status == dbOk; table.Next()) {
        auto board = std::make_unique<TBbsRecord>();
        loader.Load(*board);
        rows.push_back(std::move(board));
    }
    Tell(report, table, rows.size());
    table.Close();
    return rows;
}

std::optional<TBbsCollection> LoadAlphaList(TLoadReport* report) {
    auto rows = LoadAllBoards(report);
    if (!rows) return std::nullopt;
    return TBbsCollection::FromRows(std::move(*rows));
}

std::optional<TBbsCollection> LoadAreaBoards(std::string_view areaCode, TLoadReport* report) {
    std::string code(areaCode.substr(0, 3));
    TDbfTable table(DataDir + "bbs");
    table.Open();
    if (table.Status != dbOk) return std::nullopt;
    TBoardList rows;
    TBoardLoader loader(table);
    for (bool found = table.Locate("AREA_C", code); found;
         found = table.LocateNext("AREA_C", code)) {
        auto board = std::make_unique<TBbsRecord>();
        loader.Load(*board);
        // A column the table lacks stays empty in the board (no INDEX: no
        // blurb); its field-not-found status must not end the area's search.
        if (table.Status == dbFieldNotFound) table.Status = dbOk;
        rows.push_back(std::move(board));
    }
    Tell(report, table, rows.size());
    table.Close();
    return TBbsCollection::FromRows(std::move(rows));
}

std::optional<std::vector<TAreaRecord>> LoadAreas() {
    TDbfTable table(DataDir + "areas");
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
