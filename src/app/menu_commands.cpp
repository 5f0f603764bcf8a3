#include "app/menu_commands.h"

#include "model/commands.h"

namespace {

struct TExportItem {
    uint16_t command;
    TExportFormat format;
};

constexpr TExportItem kExportItems[] = {
    {cmExportAscii, TExportFormat::Ascii},       {cmExportCsv, TExportFormat::Csv},
    {cmExportOther, TExportFormat::Module},      {cmExportBluewave, TExportFormat::Bluewave},
    {cmExportAnsi, TExportFormat::Ansi},
};

}  // namespace

std::optional<TExportFormat> ExportFormatOf(uint16_t command) {
    for (const TExportItem& item : kExportItems)
        if (item.command == command) return item.format;
    return std::nullopt;
}
