/*
 * Maps menu command numbers to export formats and search kinds. Each mapping is a linear scan of a
 * small fixed table, and any number not in a table gives nullopt.
 */
#include "app/menu_commands.h"

#include "model/commands.h"

namespace {

struct TExportItem {
    uint16_t command;
    TExportFormat format;
};

// Each command appears once, so the first match of the scan is the only one. Note that
// cmExportOther selects the Module format.
constexpr TExportItem kExportItems[] = {
    {cmExportAscii, TExportFormat::Ascii},       {cmExportCsv, TExportFormat::Csv},
    {cmExportOther, TExportFormat::Module},      {cmExportBluewave, TExportFormat::Bluewave},
    {cmExportAnsi, TExportFormat::Ansi},
};

struct TSearchItem {
    uint16_t command;
    TSearchKind kind;
};

constexpr TSearchItem kSearchItems[] = {
    {cmSearchKeyword, TSearchKind::Keyword}, {cmSearchModem, TSearchKind::Modem},
    {cmSearchSoftware, TSearchKind::Software}, {cmSearchNetwork, TSearchKind::Network},
    {cmSearchMail, TSearchKind::Mail},         {cmSearchFeature, TSearchKind::Feature},
};

}  // namespace

// The scan runs in table order. A search command, or any other number not listed here, falls
// through to nullopt.
std::optional<TExportFormat> ExportFormatOf(uint16_t command) {
    for (const TExportItem& item : kExportItems)
        if (item.command == command) return item.format;
    return std::nullopt;
}

std::optional<TSearchKind> SearchKindOf(uint16_t command) {
    for (const TSearchItem& item : kSearchItems)
        if (item.command == command) return item.kind;
    return std::nullopt;
}
