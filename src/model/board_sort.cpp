#include "model/board_sort.h"

#include <algorithm>
#include <vector>

#include "model/code_tables.h"

namespace {

// Every name the table's lookup can give, "not listed" included, in byte
// order.
std::vector<std::string_view> NamesInOrder(TCodeTable table, std::string_view none) {
    std::vector<std::string_view> names{none};
    for (const TCodeEntry& e : table) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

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
    // The place of each entry's name, and of "not listed": a board's code is
    // then looked for among the codes alone.
    static const auto modems = [] {
        const std::vector<std::string_view> names = NamesInOrder(ModemTable, ModemName(""));
        std::array<uint32_t, ModemTable.size() + 1> places{};
        for (std::size_t i = 0; i < ModemTable.size(); ++i)
            places[i] = PlaceOf(names, ModemName(ModemTable[i].code));
        places[ModemTable.size()] = PlaceOf(names, ModemName(""));
        return places;
    }();
    // The software code is one byte: its place looked up, not searched for.
    static const std::array<uint32_t, 257> software = [] {
        const std::vector<std::string_view> names = NamesInOrder(SoftwareTable, SoftwareName(""));
        std::array<uint32_t, 257> places{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            places[b] = PlaceOf(names, SoftwareName(std::string_view(&c, 1)));
        }
        places[256] = PlaceOf(names, SoftwareName(""));
        return places;
    }();
    switch (column) {
        case TSortColumn::Area: {
            // The bytes zero-filled, then the length: a prefix comes first.
            static_assert(decltype(board.AREA_C)::capacity() == 3);
            const std::string_view a = board.AREA_C;
            uint32_t code = 0;
            for (std::size_t i = 0; i < 3; ++i)
                code = (code << 8) | (i < a.size() ? static_cast<uint8_t>(a[i]) : 0);
            return (code << 8) | static_cast<uint32_t>(a.size());
        }
        case TSortColumn::Modem: {
            // As ModemName reads the code: its first four bytes, whole.
            const std::string_view code = board.BAUD.view().substr(0, 4);
            if (!code.empty())
                for (std::size_t i = 0; i < ModemTable.size(); ++i)
                    if (ModemTable[i].code == code) return modems[i];
            return modems[ModemTable.size()];
        }
        case TSortColumn::Software:
            return board.SFWARE.empty() ? software[256]
                                        : software[static_cast<uint8_t>(board.SFWARE[0])];
        default:
            return 0;
    }
}
