// What the system knows about a board and an area, and the shared text helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_width.h"  // FixWidth, for every fixed column of a board
#include "model/fixed_str.h"

class TDbfTable;

// One row of bbs.dbf. A plain value: copying copies every field.
struct TBbsRecord {
    FixedStr<30> NAME;
    FixedStr<16> NUMBER;
    FixedStr<3> AREA_C;
    FixedStr<4> BAUD;
    FixedStr<6> SPECIAL;
    FixedStr<5> NETS;
    FixedStr<3> MAIL;
    FixedStr<1> SFWARE;
    FixedStr<35> SYSOP;
    FixedStr<10> FIDO;
    FixedStr<10> ILINK;
    FixedStr<10> RSANET;
    FixedStr<11> HOURS;
    int16_t INDEX = 0;
};

// One row of areas.dbf.
struct TAreaRecord {
    FixedStr<3> AREA_C;
    FixedStr<15> DESC;
    FixedStr<30> NARR;
};

// Boards in table order (the whole-list export); owns its records.
using TBoardList = std::vector<std::unique_ptr<TBbsRecord>>;

// Fills every field of the board from the table's current row; leaves the
// table's Status as the INDEX lookup set it.
void LoadBoard(TBbsRecord& board, TDbfTable& table);

// The INDEX column's text as a 16-bit number: leading blanks, an optional sign,
// decimal digits or '$' and hex digits; anything else gives 0; low 16 bits kept.
int16_t ParseIndex(std::string_view text);

// Byte-wise unsigned comparison of the names: -1, 0 or 1.
int CompareBoardNames(const TBbsRecord& a, const TBbsRecord& b);

// The same order on bare texts: at the first differing byte the smaller
// unsigned byte sorts first; a prefix sorts before the longer text.
int CompareNames(std::string_view a, std::string_view b);
