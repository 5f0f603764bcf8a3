#include "export/export.h"

namespace {

constexpr std::ptrdiff_t kAhead = 8;
// Boards between two calls of the progress function: a call costs far more
// than a board, and a few hundred boards take well under a millisecond.
constexpr std::ptrdiff_t kProgressEvery = 256;

using TMakeWriter = std::unique_ptr<TBoardWriter> (*)(const TIssue& issue,
                                                       const std::string& target,
                                                       const TBoardNotes& notes);

// A format without notes of its own leaves them.
template <std::unique_ptr<TBoardWriter> (*Make)(const TIssue&, const std::string&)>
std::unique_ptr<TBoardWriter> WithoutNotes(const TIssue& issue, const std::string& target,
                                           const TBoardNotes&) {
    return Make(issue, target);
}

struct TBuiltIn {
    TExportFormat format;
    TMakeWriter make;
    const char* fileName;
};

constexpr TBuiltIn kBuiltIns[] = {
    {TExportFormat::Ascii, WithoutNotes<MakeAsciiWriter>, kAsciiFileName},
    {TExportFormat::Csv, WithoutNotes<MakeCsvWriter>, kCsvFileName},
    {TExportFormat::Bluewave, WithoutNotes<MakeBluewaveWriter>, kBluewaveFileName},
    {TExportFormat::Ansi, WithoutNotes<MakeAnsiWriter>, kAnsiFileName},
    {TExportFormat::Tsv, MakeTsvWriter, kTsvFileName},
    {TExportFormat::Json, MakeJsonWriter, kJsonFileName},
    {TExportFormat::JsonLines, MakeJsonLinesWriter, kJsonLinesFileName},
};

const TBuiltIn* BuiltIn(TExportFormat format) {
    for (const TBuiltIn& b : kBuiltIns)
        if (b.format == format) return &b;
    return nullptr;
}

}  // namespace

std::unique_ptr<TBoardWriter> MakeBoardWriter(TExportFormat format, const TIssue& issue,
                                              const std::string& target,
                                              const TBoardNotes& notes) {
    const TBuiltIn* b = BuiltIn(format);
    return b ? b->make(issue, target, notes) : nullptr;
}

TExportOutcome ForEachBoard(TBoardWriter& writer, TBoardView boards,
                            const TExportProgress& progress) {
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(boards.size());
    for (std::ptrdiff_t i = 0; i < count && !writer.Failed(); ++i) {
        if (i % kProgressEvery == 0 && progress && !progress(static_cast<std::size_t>(i))) {
            writer.Stop();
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
        writer.Write(i, *boards[static_cast<std::size_t>(i)]);
    }
    writer.Finish();
    return writer.Outcome();
}

std::optional<TExportOutcome> ExportList(TExportFormat format, TBoardView boards, const TIssue& issue,
                                         const TExportOptions& options) {
    if (format == TExportFormat::Module)
        return options.Module ? options.Module(boards, issue) : std::nullopt;
    std::unique_ptr<TBoardWriter> writer = MakeBoardWriter(format, issue, options.Target, options.Notes);
    if (!writer) return std::nullopt;
    if (boards.empty()) {
        // The writers create their file with the first board: an empty list
        // makes no file, and the caller says there was nothing.
        TExportOutcome nothing = writer->Outcome();
        nothing.End = TExportEnd::Nothing;
        return nothing;
    }
    TExportOutcome outcome = ForEachBoard(*writer, boards, options.Progress);
    return outcome;
}

std::string OutcomeText(const TExportOutcome& outcome) {
    const std::string& name = outcome.FileName;
    // What is at the name after a run that did not write it.
    const std::string left = name + (outcome.Incomplete ? " is incomplete" : " unchanged");
    switch (outcome.End) {
        case TExportEnd::Stopped:
            return "Export stopped: " + left;
        case TExportEnd::Failed:
            if (outcome.Refusal == TOutputRefusal::IssueFile) return kIssueFileError;
            if (!outcome.Reason.empty()) return outcome.Reason + ": " + left;
            return name + (outcome.Incomplete ? " is incomplete" : " could not be created");
        case TExportEnd::Changed:
            return name + " was changed";
        case TExportEnd::Untouched:
            return "Module wrote nothing: " + left;
        case TExportEnd::Written:
        case TExportEnd::Nothing:
            break;
    }
    return name + " was created";
}
