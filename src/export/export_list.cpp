#include "export/export.h"
#include "model/commands.h"

bool ExportFailed = false;
std::string ExportFileName;
bool ExportNothing = false;
int ExportErrno = 0;
std::string ExportTarget;

namespace {

constexpr std::ptrdiff_t kAhead = 8;

struct TBuiltIn {
    uint16_t command;
    TExportWriter writer;
    const char* fileName;
};

constexpr TBuiltIn kBuiltIns[] = {
    {cmExportAscii, AsciiWriter, kAsciiFileName},
    {cmExportCsv, CsvWriter, kCsvFileName},
    {cmExportBluewave, BluewaveWriter, kBluewaveFileName},
    {cmExportAnsi, AnsiWriter, kAnsiFileName},
};

}  // namespace

bool IsExportCommand(uint16_t command) {
    if (command == cmExportOther) return true;
    for (const TBuiltIn& b : kBuiltIns)
        if (b.command == command) return true;
    return false;
}

void ForEachBoard(TExportWriter writer, const TBoardList& boards) {
    ExportFailed = false;
    ExportErrno = 0;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(boards.size());
    for (std::ptrdiff_t i = 0; i < count && !ExportFailed; ++i) {
        // Each board is a heap block of its own; fetching a few ahead hides
        // the memory latency that otherwise dominates a long export.
        if (i + kAhead < count) {
            const char* next =
                reinterpret_cast<const char*>(boards[static_cast<std::size_t>(i + kAhead)].get());
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        writer(i, boards[static_cast<std::size_t>(i)].get());
    }
    writer(-1, nullptr);
}

namespace {
TModuleExport moduleExport = nullptr;
}

void SetModuleExport(TModuleExport fn) {
    moduleExport = fn;
}

bool ExportList(uint16_t command, const TBoardList& boards) {
    ExportNothing = false;
    if (command == cmExportOther) return moduleExport != nullptr && moduleExport(boards);
    for (const TBuiltIn& b : kBuiltIns) {
        if (b.command != command) continue;
        if (boards.empty()) {
            // The writers create their file with the first board: an empty
            // list makes no file, and the caller says there was nothing.
            ExportNothing = true;
            ExportFailed = false;
            ExportFileName = ExportTarget.empty() ? b.fileName : ExportTarget;
            return true;
        }
        ForEachBoard(b.writer, boards);
        return true;
    }
    return false;
}

std::string ExportOutcome() {
    return ExportFileName + (ExportFailed ? " could not be created" : " was created");
}
