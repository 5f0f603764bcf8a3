#include "model/board_sort.h"

#include "model/code_tables.h"

std::string_view SortColumnTitle(TSortColumn column) {
    switch (column) {
        case TSortColumn::Name:
            return "Name";
        case TSortColumn::Number:
            return "Number";
        case TSortColumn::Area:
            return "Area";
        case TSortColumn::Sysop:
            return "Sysop";
        case TSortColumn::Modem:
            return "Modem";
        case TSortColumn::Software:
            return "Software";
        case TSortColumn::Hours:
            return "Hours";
    }
    return {};
}

std::string_view SortText(const TBbsRecord& board, TSortColumn column) {
    switch (column) {
        case TSortColumn::Name:
            return board.NAME;
        case TSortColumn::Number:
            return board.NUMBER;
        case TSortColumn::Area:
            return board.AREA_C;
        case TSortColumn::Sysop:
            return board.SYSOP;
        case TSortColumn::Modem:
            return ModemName(board.BAUD);
        case TSortColumn::Software:
            return SoftwareName(board.SFWARE);
        case TSortColumn::Hours:
            return board.HOURS;
    }
    return {};
}
