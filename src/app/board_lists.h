// Reading the board and area tables into the lists the windows show.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bbs_collection.h"
#include "model/bbs_record.h"

// What a load could read of bbs.dbf. A table cut short (a record that cannot
// be read whole) ends the load early: the list holds the boards before it.
struct TLoadReport {
    bool CutShort = false;
    std::size_t BoardsRead = 0;
};

// The one wording by which every load and export tells of a table cut short;
// it fits the message box with a seven-figure count.
std::string DamagedTableText(std::size_t boardsRead);

// Every live row of bbs.dbf by name, one board per name; nullopt when the
// table cannot be opened.
std::optional<TBbsCollection> LoadAlphaList(TLoadReport* report = nullptr);

// The boards whose AREA_C begins with the code, by name; nullopt when bbs.dbf
// cannot be opened.
std::optional<TBbsCollection> LoadAreaBoards(std::string_view areaCode,
                                              TLoadReport* report = nullptr);

// Every live row of bbs.dbf in table order, duplicates included; nullopt when
// the table cannot be opened.
std::optional<TBoardList> LoadAllBoards(TLoadReport* report = nullptr);

// The live rows of areas.dbf in table order; nullopt when it cannot be opened.
std::optional<std::vector<TAreaRecord>> LoadAreas();
