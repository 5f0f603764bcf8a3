// What the system knows about a board and an area, and the shared text helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_width.h"  // FixWidth, for every fixed column of a board
#include "model/board_columns.h"
#include "model/fixed_str.h"

class TDbfTable;

// One row of bbs.dbf, its fields in the order of the columns and as wide as
// they are (model/board_schema.h ties each column to its field). A plain
// value: copying copies every field.
struct TBbsRecord {
    FixedStr<BoardColumnWidth(kColName)> NAME;
    FixedStr<BoardColumnWidth(kColNumber)> NUMBER;
    FixedStr<BoardColumnWidth(kColAreaC)> AREA_C;
    FixedStr<BoardColumnWidth(kColBaud)> BAUD;
    FixedStr<BoardColumnWidth(kColSpecial)> SPECIAL;
    FixedStr<BoardColumnWidth(kColNets)> NETS;
    FixedStr<BoardColumnWidth(kColMail)> MAIL;
    FixedStr<BoardColumnWidth(kColSfware)> SFWARE;
    FixedStr<BoardColumnWidth(kColSysop)> SYSOP;
    FixedStr<BoardColumnWidth(kColFido)> FIDO;
    FixedStr<BoardColumnWidth(kColIlink)> ILINK;
    FixedStr<BoardColumnWidth(kColRsanet)> RSANET;
    FixedStr<BoardColumnWidth(kColHours)> HOURS;
    int16_t INDEX = 0;

    // Equal when every field is; the bytes past a text's length do not count.
    friend bool operator==(const TBbsRecord&, const TBbsRecord&) = default;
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

// Value of one digit of INDEX in the given base, or -1 when the byte is no such
// digit.
constexpr int IndexDigitValue(char c, uint32_t base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < static_cast<int>(base) ? d : -1;
}

// The INDEX column's text as a 16-bit number: leading blanks, an optional sign,
// decimal digits or '$' and hex digits; anything else gives 0; low 16 bits kept.
// Inline: the store's reader calls it for every row.
constexpr int16_t ParseIndex(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return 0;  // no digits at all

    // Unsigned arithmetic wraps modulo 2^32, which keeps the low 16 bits exact
    // however long the text is.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = IndexDigitValue(text[i], base);
        if (d < 0) return 0;
        value = value * base + static_cast<uint32_t>(d);
    }
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Byte-wise unsigned comparison of the names: -1, 0 or 1.
int CompareBoardNames(const TBbsRecord& a, const TBbsRecord& b);

// The same order on bare texts: at the first differing byte the smaller
// unsigned byte sorts first; a prefix sorts before the longer text.
int CompareNames(std::string_view a, std::string_view b);
