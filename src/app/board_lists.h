// Reading the board and area tables into the lists the windows show.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/bbs_collection.h"
#include "model/bbs_record.h"

// Every live row of bbs.dbf by name, one board per name; nullopt when the
// table cannot be opened.
std::optional<TBbsCollection> LoadAlphaList();

// The boards whose AREA_C begins with the code, by name; nullopt when bbs.dbf
// cannot be opened.
std::optional<TBbsCollection> LoadAreaBoards(std::string_view areaCode);

// Every live row of bbs.dbf in table order, duplicates included; nullopt when
// the table cannot be opened.
std::optional<TBoardList> LoadAllBoards();

// The live rows of areas.dbf in table order; nullopt when it cannot be opened.
std::optional<std::vector<TAreaRecord>> LoadAreas();
