/*
 * Gives each sort column its title and the text a board sorts on, and for area, modem and software
 * also a 32-bit code whose order matches that text's. Modem and software codes are a name's place
 * in a sorted, duplicate-free list of every name the code table can give, built once on the first
 * SortCode call. The area code packs AREA_C's bytes with its length.
 */
#include "model/board_sort.h"

#include <algorithm>
#include <vector>

#include "model/code_tables.h"

namespace {

// Every name the table's lookup can give, "not listed" included, in byte
// order.
std::vector<std::string_view> NamesInOrder(TCodeTable table, std::string_view none) {
    // The "not listed" name goes in with the table's names, so a board with an unknown code also
    // has a place.
    std::vector<std::string_view> names{none};
    for (const TCodeEntry& e : table) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    // Codes sharing one name collapse to one place, so their boards compare equal.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The index of the first name not below this one; a listed name gets its own index.
uint32_t PlaceOf(const std::vector<std::string_view>& names, std::string_view name) {
    return static_cast<uint32_t>(std::lower_bound(names.begin(), names.end(), name) -
                                 names.begin());
}

}  // namespace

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

bool HasSortCode(TSortColumn column) {
    return column == TSortColumn::Area || column == TSortColumn::Modem ||
           column == TSortColumn::Software;
}

uint32_t SortCode(const TBbsRecord& board, TSortColumn column) {
    // Built once, on the first call from any column, and kept for the program's life.
    static const std::vector<std::string_view> modems = NamesInOrder(ModemTable, ModemName(""));
    static const std::vector<std::string_view> software =
        NamesInOrder(SoftwareTable, SoftwareName(""));
    switch (column) {
        case TSortColumn::Area: {
            // The bytes zero-filled, then the length: a prefix comes first.
            static_assert(decltype(board.AREA_C)::capacity() == 3);
            const std::string_view a = board.AREA_C;
            uint32_t code = 0;
            for (std::size_t i = 0; i < 3; ++i)
                code = (code << 8) | (i < a.size() ? static_cast<uint8_t>(a[i]) : 0);
            // "A" gives 0x41000001 and "AB" gives 0x41420002, so the prefix sorts first, as its
            // text does.
            return (code << 8) | static_cast<uint32_t>(a.size());
        }
        case TSortColumn::Modem:
            return PlaceOf(modems, SortText(board, column));
        case TSortColumn::Software:
            return PlaceOf(software, SortText(board, column));
        // Columns without a code all give 0; HasSortCode says which have one.
        default:
            return 0;
    }
}
