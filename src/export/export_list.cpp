#include "export/export.h"
#include "model/commands.h"

bool ExportFailed = false;
std::string ExportFileName;
bool ExportNothing = false;
int ExportErrno = 0;
std::string ExportTarget;
bool ExportStopped = false;
TOutputRefusal ExportRefusal = TOutputRefusal::None;
bool ExportIncomplete = false;

namespace {

constexpr std::ptrdiff_t kAhead = 8;
// Boards between two calls of the progress function: a call costs far more
// than a board, and a few hundred boards take well under a millisecond.
constexpr std::ptrdiff_t kProgressEvery = 256;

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

void ForEachBoard(TExportWriter writer, TBoardView boards, const TExportProgress& progress) {
    ExportFailed = false;
    ExportErrno = 0;
    ExportStopped = false;
    ExportRefusal = TOutputRefusal::None;
    ExportIncomplete = false;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(boards.size());
    for (std::ptrdiff_t i = 0; i < count && !ExportFailed; ++i) {
        if (i % kProgressEvery == 0 && progress && !progress(static_cast<std::size_t>(i))) {
            ExportStopped = true;
            break;
        }
        // A list's boards lie in the store in table order, not in name
        // order; fetching a few ahead hides the memory latency that otherwise
        // dominates a long export.
        if (i + kAhead < count) {
            const char* next =
                reinterpret_cast<const char*>(boards[static_cast<std::size_t>(i + kAhead)]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        writer(i, boards[static_cast<std::size_t>(i)]);
    }
    writer(-1, nullptr);
}

namespace {
TModuleExport moduleExport = nullptr;
}

void SetModuleExport(TModuleExport fn) {
    moduleExport = fn;
}

bool ExportList(uint16_t command, TBoardView boards, const TExportProgress& progress) {
    ExportNothing = false;
    ExportStopped = false;
    ExportRefusal = TOutputRefusal::None;
    ExportIncomplete = false;
    if (command == cmExportOther) return moduleExport != nullptr && moduleExport(boards);
    for (const TBuiltIn& b : kBuiltIns) {
        if (b.command != command) continue;
        // Named before the run, so that one stopped before its first board
        // still says which file it kept.
        ExportFileName = ExportTarget.empty() ? b.fileName : ExportTarget;
        if (boards.empty()) {
            // The writers create their file with the first board: an empty
            // list makes no file, and the caller says there was nothing.
            ExportNothing = true;
            ExportFailed = false;
            return true;
        }
        ForEachBoard(b.writer, boards, progress);
        return true;
    }
    return false;
}

std::string ExportOutcome() {
    if (ExportStopped)
        return "Export stopped: " + ExportFileName + (ExportIncomplete ? " is incomplete" : " unchanged");
    if (!ExportFailed) return ExportFileName + " was created";
    if (ExportRefusal == TOutputRefusal::IssueFile) return kIssueFileError;
    return ExportFileName + (ExportIncomplete ? " is incomplete" : " could not be created");
}
