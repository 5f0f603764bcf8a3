// The columns of bbs.dbf, spelled once: each one's name as the file has it,
// its width, its dBASE type and where it lies in a record of the layout an
// issue is written in. The board row, its readers, the exports that list
// columns and the tools that write the table all take them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The columns by position, in the order of the file and of the row's fields.
enum TBoardColumnId : std::size_t {
    kColName,
    kColNumber,
    kColAreaC,
    kColBaud,
    kColSpecial,
    kColNets,
    kColMail,
    kColSfware,
    kColSysop,
    kColFido,
    kColIlink,
    kColRsanet,
    kColHours,
    kColIndex,
    kBoardColumnCount
};

struct TBoardColumn {
    std::string_view name;  // as bbs.dbf spells it
    // The field's width in the file, and the most the row keeps of its value
    // (INDEX: the most of its text that is read as a number).
    uint8_t width = 0;
    char type = 'C';  // 'C' text, 'N' number
    // From the record's first byte, the deletion flag, in the layout.
    uint16_t offset = 0;
};

inline constexpr std::array<TBoardColumn, kBoardColumnCount> kBoardColumns = [] {
    std::array<TBoardColumn, kBoardColumnCount> c = {{
        {"NAME", 30, 'C'},
        {"NUMBER", 16, 'C'},
        {"AREA_C", 3, 'C'},
        {"BAUD", 4, 'C'},
        {"SPECIAL", 6, 'C'},
        {"NETS", 5, 'C'},
        {"MAIL", 3, 'C'},
        {"SFWARE", 1, 'C'},
        {"SYSOP", 35, 'C'},
        {"FIDO", 10, 'C'},
        {"ILINK", 10, 'C'},
        {"RSANET", 10, 'C'},
        {"HOURS", 11, 'C'},
        {"INDEX", 5, 'N'},
    }};
    uint16_t at = 1;  // past the deletion flag
    for (TBoardColumn& column : c) {
        column.offset = at;
        at = static_cast<uint16_t>(at + column.width);
    }
    return c;
}();

// A record of the layout: the deletion flag and every column.
inline constexpr uint16_t kBoardRecordLength =
    kBoardColumns[kColIndex].offset + kBoardColumns[kColIndex].width;

constexpr std::size_t BoardColumnWidth(TBoardColumnId k) {
    return kBoardColumns[k].width;
}
