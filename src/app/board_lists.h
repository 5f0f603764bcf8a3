// Reading the board and area tables into the lists the windows show. Every
// board list comes from the one board store of the issue's bbs.dbf, read when
// first needed and again only after the file has changed. A failure of the
// system on a table is handed back in the report (Failure), never reported
// here.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bbs_collection.h"
#include "model/bbs_record.h"
#include "model/board_store.h"
#include "model/board_view.h"
#include "model/current_store.h"

// Every live row of bbs.dbf in table order, duplicates included: the store
// itself, kept alive while this is held.
class TTableRows {
  public:
    explicit TTableRows(std::shared_ptr<const TBoardStore> store) : store_(std::move(store)) {}

    std::size_t size() const { return store_->RowCount(); }
    bool empty() const { return size() == 0; }
    const TBbsRecord* operator[](std::size_t i) const {
        return &store_->Row(static_cast<uint32_t>(i));
    }
    operator TBoardView() const { return TBoardView(*store_); }  // NOLINT: implicit by design
    const std::shared_ptr<const TBoardStore>& Store() const { return store_; }

  private:
    std::shared_ptr<const TBoardStore> store_;
};

// Every live row of bbs.dbf by name, one board per name; nullopt when the
// table cannot be opened.
std::optional<TBbsCollection> LoadAlphaList(const TIssue& issue, TLoadReport* report = nullptr);

// The boards whose AREA_C begins with the code, by name; nullopt when bbs.dbf
// cannot be opened. The report counts the area's rows read.
std::optional<TBbsCollection> LoadAreaBoards(const TIssue& issue, std::string_view areaCode,
                                             TLoadReport* report = nullptr);

// Every live row of bbs.dbf in table order, duplicates included; nullopt when
// the table cannot be opened.
std::optional<TTableRows> LoadAllBoards(const TIssue& issue, TLoadReport* report = nullptr);

// The live rows of areas.dbf in table order; nullopt when it cannot be opened
// or read, with the system's failure, if that was it, in *failure.
std::optional<std::vector<TAreaRecord>> LoadAreas(const TIssue& issue,
                                                  TOsFailure* failure = nullptr);
