// The columns a board list can be sorted by, and the text of a board that
// each sorts on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/bbs_record.h"

enum class TSortColumn : uint8_t { Name, Number, Area, Sysop, Modem, Software, Hours };

// In the order the "Sort by" picker offers them.
inline constexpr std::array<TSortColumn, 7> kSortColumns = {
    TSortColumn::Name,  TSortColumn::Number,   TSortColumn::Area, TSortColumn::Sysop,
    TSortColumn::Modem, TSortColumn::Software, TSortColumn::Hours};

// "Name", "Number", ... as the picker and the frame say it.
std::string_view SortColumnTitle(TSortColumn column);

// What the column sorts the board by. Modem and software sort by the name the
// information page gives the code ("not listed" for a code no table knows),
// so that boards the user reads as alike stand together; the codes mean
// nothing on the screen. Texts compare byte by byte, as names do.
std::string_view SortText(const TBbsRecord& board, TSortColumn column);

// Whether the column's texts also come as a number in the same order (the
// area's three bytes, the place of a modem's or software's name among the
// names the table can give), so that a sort compares one integer.
bool HasSortCode(TSortColumn column);
// The number, for a column that has one: a < b exactly when the texts are.
uint32_t SortCode(const TBbsRecord& board, TSortColumn column);
