#include "app/batch_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/board_lists.h"
#include "app/changes_report.h"
#include "app/export_scope.h"
#include "app/list_window.h"
#include "app/module_export.h"
#include "app/startup.h"
#include "base/printable.h"
#include "export/export.h"
#include "export/module/guarded_run.h"
#include "export/module/host_path.h"
#include "export/module/module_process.h"
#include "model/bbs_collection.h"
#include "model/commands.h"
#include "search/criteria.h"
#include "search/keyword_search.h"
#include "search/search_engine.h"
#include "table/dbf_table.h"

namespace {

// Every line on standard error names the program, so that a script's log
// shows whose it is.
constexpr std::string_view kPrefix = "bbsview: ";

// One line on standard error. Texts of the program are code page 437; the
// terminal reads UTF-8.
void Say(std::string_view cp437Text) {
    const std::string line = std::string(kPrefix) + HostPathFromCp437(cp437Text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// A host path as it stands (bytes typed by the user or given by the system).
void SayPath(const std::string& path, std::string_view rest) {
    const std::string line = std::string(kPrefix) + Printable(path) + std::string(rest) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Whether the path leads to what standard output is open on (/dev/stdout,
// /proc/self/fd/1), so that -o - is what was meant.
bool IsStandardOutput(const std::string& path) {
    struct stat named = {};
    struct stat out = {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// Why a file could not be made: the system's reason, or what the path is
// when the guarded writer refused it for holding no file.
std::string FailureReason(const std::string& path, TOutputRefusal refusal, int error) {
    std::string reason = error != 0 ? std::string(": ") + std::strerror(error) : std::string();
    if (refusal == TOutputRefusal::NotAFile && error == 0) {
        reason = ": it is a pipe or a socket, not a file";
        if (IsStandardOutput(path)) reason += "; -o - writes to standard output";
    }
    return reason;
}

bool IsScriptFormat(TExportFormat format) {
    return format == TExportFormat::Tsv || format == TExportFormat::Json ||
           format == TExportFormat::JsonLines;
}

inline constexpr const char* kNothingToExport = "There are no boards to export";

// A window's list, or the whole table in its order for "all".
struct TLoadedList {
    std::optional<TBbsCollection> window;
    std::optional<TTableRows> table;
    TLoadReport report;
    // What changed since an earlier issue, with a note per board.
    std::optional<TChangesList> changes;
    // A search that matched no board: no list, yet an answer a script's
    // format can give.
    bool nothingFound = false;
    TBoardView Boards() const {
        if (window) return window->Items();
        if (changes) return changes->Boards();
        return table ? TBoardView(*table) : TBoardView();
    }
};

// What a search of the whole table left in the list, told as the dialogs
// tell it; true when there are boards to export.
// Why a list could not be had: the system's failure on a file when that was
// it, else the table that could not be opened.
void SayNotLoaded(const TLoadReport& report, const char* notOpened = kBbsOpenError) {
    Say(report.Failure ? report.Failure.Text() : std::string(notOpened));
}

bool TakeSearchResult(TSearchEnd end, const TCandidates& candidates, TLoadedList& out) {
    out.report = candidates.Report();
    switch (end) {
        case TSearchEnd::Found:
            return true;
        case TSearchEnd::NothingFound:
            if (out.report.CutShort) Say(DamagedTableText(out.report.BoardsRead));
            Say("No records found");
            out.nothingFound = true;
            return false;
        case TSearchEnd::TableUnreadable:
            break;
    }
    SayNotLoaded(out.report);
    return false;
}

// The boards of the keyword search's "Search Result" window: the whole table
// searched as the dialog's search does it.
bool LoadKeywordResult(const TIssue& issue, const std::string& keyword, TLoadedList& out) {
    TCandidates candidates(nullptr, issue);
    if (!candidates.Open()) {
        SayNotLoaded(candidates.Report());
        return false;
    }
    const TSearchEnd end =
        SearchKeyword(keyword, issue.Path(TIssueFile::Blurbs), candidates, out.window,
                      [](std::string_view notice) { Say(notice); });
    return TakeSearchResult(end, candidates, out);
}

// The boards of a criteria search's "Search Result" window: the whole table
// searched with the entries checked, as the dialog's search does it.
bool LoadCriteriaResult(const TIssue& issue, const TCommandLine& line, TLoadedList& out) {
    const TCriteria* criteria = CriteriaFor(line.ListSearch);
    TCandidates candidates(nullptr, issue);
    if (criteria == nullptr || !candidates.Open()) {
        SayNotLoaded(candidates.Report());
        return false;
    }
    const TSearchEnd end = SearchCriteria(*criteria, line.ListChoice, candidates, out.window);
    return TakeSearchResult(end, candidates, out);
}

// What changed since the issue in the folder, as the changes window lists
// it; each damaged table is told here, with its folder.
bool LoadChanges(const TIssue& issue, const std::string& earlierDir, TLoadedList& out) {
    const TCompareResult r = CompareIssues(TIssue(DataDirFromArgument(earlierDir)), issue);
    if (!r.Changes) {
        const std::string line =
            CompareFailureLine(r, earlierDir, issue.Dir().empty() ? "./" : issue.Dir());
        std::fputs(line.c_str(), stderr);
        return false;
    }
    const std::string damaged = DamagedTablesLines(*r.Changes);
    std::fputs(damaged.c_str(), stderr);
    out.report.CutShort = r.Changes->EarlierReport.CutShort || r.Changes->LaterReport.CutShort;
    out.changes.emplace(r.Changes);
    return true;
}

bool LoadList(const TIssue& issue, const TCommandLine& line, TLoadedList& out) {
    switch (line.List) {
        case TListKind::All: {
            out.table = LoadAllBoards(issue, &out.report);
            if (!out.table) SayNotLoaded(out.report);
            return out.table.has_value();
        }
        case TListKind::Alpha:
            out.window = LoadAlphaList(issue, &out.report);
            break;
        case TListKind::Area: {
            // The areas the "Choose Area" picker offers.
            const std::optional<std::vector<TAreaRecord>> areas =
                LoadAreas(issue, &out.report.Failure);
            if (!areas) {
                SayNotLoaded(out.report, "AREAS.DBF could not be opened");
                return false;
            }
            const TAreaRecord* area = nullptr;
            for (const TAreaRecord& a : *areas)
                if (a.AREA_C.view() == line.ListArg) area = area ? area : &a;
            if (area == nullptr) {
                Say("There is no area " + line.ListArg + " in AREAS.DBF");
                return false;
            }
            out.window = LoadAreaBoards(issue, area->AREA_C.view(), &out.report);
            break;
        }
        case TListKind::Keyword:
            return LoadKeywordResult(issue, line.ListArg, out);
        case TListKind::Criteria:
            return LoadCriteriaResult(issue, line, out);
        case TListKind::Changes:
            return LoadChanges(issue, line.ListArg, out);
    }
    if (!out.window) SayNotLoaded(out.report);
    return out.window.has_value();
}

// Where a built-in format goes: the typed name as the bytes it is; without
// -o, the scripts' formats (meant for a pipe) to standard output, the others
// under their own name.
std::string ExportTarget(const TCommandLine& line) {
    if (line.Output) return *line.Output;
    return IsScriptFormat(line.Format) ? std::string(kStandardOutput) : std::string();
}

// A reader of standard output that went away (`| head`) wants no more: the
// run ends as a filter's does, by SIGPIPE, silently. Only when the signal
// cannot end the process (blocked by the parent) does it return.
void EndAsClosedPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
}

// Tells a failed export; the exit status.
int SayFailed(const TExportOutcome& outcome, bool toOutput) {
    if (toOutput && outcome.Error == EPIPE) {
        EndAsClosedPipe();
        return kExitDone;
    }
    if (outcome.ReadFailure) {
        Say(outcome.ReadFailure.Text());
        return kExitFailed;
    }
    const std::string reason = FailureReason(outcome.FileName, outcome.Refusal, outcome.Error);
    if (outcome.Refusal == TOutputRefusal::IssueFile)
        Say(kIssueFileError);
    else if (toOutput)
        SayPath("Standard output", " could not be written" + reason);
    else
        SayPath(outcome.FileName,
                (outcome.Incomplete ? " is incomplete" : " could not be created") + reason);
    return kExitFailed;
}

// An empty list in a script's format is still that format: "[]" for JSON,
// the header line for TSV, nothing for JSON lines. The run fails all the
// same (the reason is told by the caller), as grep's does for no match.
int WriteEmptyDocument(const TIssue& issue, const TCommandLine& line) {
    const std::string target = ExportTarget(line);
    const std::unique_ptr<TBoardWriter> writer = MakeBoardWriter(line.Format, issue, target);
    if (!writer) return kExitFailed;
    writer->Start();
    writer->Finish();
    const TExportOutcome outcome = writer->Outcome();
    const bool toOutput = target == kStandardOutput;
    if (outcome.Failed()) return SayFailed(outcome, toOutput);
    if (!toOutput) SayPath(outcome.FileName, " was created");
    return kExitFailed;
}

// A table cut short is no success: the file is kept and said to hold only
// the boards read.
int RunBuiltInExport(const TIssue& issue, const TCommandLine& line, TBoardView boards, bool partial,
                     const TBoardNotes& notes) {
    TExportOptions options;
    options.Target = ExportTarget(line);
    options.Notes = notes;
    if (boards.empty()) {
        Say(kNothingToExport);
        return IsScriptFormat(line.Format) ? WriteEmptyDocument(issue, line) : kExitFailed;
    }
    const std::optional<TExportOutcome> outcome = ExportList(line.Format, boards, issue, options);
    if (!outcome) return kExitFailed;
    const bool toOutput = options.Target == kStandardOutput;
    if (outcome->Failed()) return SayFailed(*outcome, toOutput);
    // The export itself is all that standard output carries; a file is named.
    if (partial) {
        if (!toOutput) SayPath(outcome->FileName, kPartialExportTail);
        return kExitFailed;
    }
    if (!toOutput) SayPath(outcome->FileName, " was created");
    return kExitDone;
}

struct TFoundModule {
    std::string Path;
    TModuleImage Image;
};

// The module the command line names: a path, or a file name looked for in
// the module folders as the picker lists them.
std::optional<TFoundModule> FindModule(const TIssue& issue, const std::string& name) {
    const auto load = [](const std::string& dir, const std::string& file) {
        std::optional<TModuleImage> image = LoadModule(dir, file);
        return image ? std::optional<TFoundModule>(TFoundModule{dir + file, std::move(*image)})
                     : std::nullopt;
    };
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) return load(name.substr(0, slash + 1), name.substr(slash + 1));
    for (const TModuleItem& item : ListModules(issue.ModuleDirs()))
        if (SameDataFileName(item.FileName, name)) return load(item.Dir, item.FileName);
    return std::nullopt;
}

int RunModuleExport(const TIssue& issue, const TCommandLine& line, TBoardView boards,
                    bool partial) {
    std::optional<TFoundModule> module = FindModule(issue, line.ModuleFile);
    if (!module) {
        SayPath(line.ModuleFile,
                " is not an export module in " +
                    (issue.Dir().empty() ? std::string("./") : issue.Dir()) +
                    (issue.ShippedModuleDir().empty() ? "" : " or " + issue.ShippedModuleDir()));
        return kExitFailed;
    }
    if (boards.empty()) {
        Say(kNothingToExport);
        return kExitFailed;
    }
    // The "Dialling Info" dialog's defaults, with what the command line gives.
    TDiallingInfoRec info = DefaultDiallingInfo(module->Image);
    if (line.DialCode) info.DiallingCode = *line.DialCode;
    if (line.BaudIndex) info.BaudIndex = *line.BaudIndex;
    if (line.Protocol) info.Protocol = *line.Protocol;
    if (line.Output) info.OutputPath = line.ModuleOutput;
    // A typed path is written as the bytes it is; the module's own is code
    // page 437.
    const std::string target =
        line.Output ? *line.Output : HostPathFromCp437(UsablePath(info.OutputPath));
    if (target.empty()) {
        Say(kEmptyPathError);
        return kExitFailed;
    }
    const TModuleExportOutcome outcome =
        RunGuardedModule(module->Image, module->Path, boards, info, target, issue,
                         [](std::size_t) { return true; });
    if (outcome.Refusal == TOutputRefusal::IssueFile) {
        Say(kIssueFileError);
        return kExitFailed;
    }
    if (outcome.Run.Stop == TModuleStop::NoRoom) {
        Say(kNoRoomForModuleError);
        return kExitFailed;
    }
    // The words the screen says, with the system's reason where that is all
    // there is to say.
    const TExportOutcome told = ModuleExportOutcome(outcome, target);
    std::string text = OutcomeText(told);
    if (told.Failed() && told.Reason.empty())
        text += FailureReason(target, outcome.Refusal, outcome.Error);
    const bool written = told.End == TExportEnd::Written || told.End == TExportEnd::Changed;
    if (written && partial) {
        SayPath(target, kPartialExportTail);
        return kExitFailed;
    }
    SayPath(text, "");
    return written ? kExitDone : kExitFailed;
}

}  // namespace

int RunBatchExport(const TIssue& issue, const TCommandLine& line) {
    if (const TFileError missing = CheckDataFiles(issue.Dir()); missing != TFileError::None) {
        Say(FileErrorText(missing));
        return kExitFailed;
    }
    TLoadedList list;
    if (!LoadList(issue, line, list)) {
        if (list.nothingFound && line.Mode == TRunMode::Export && IsScriptFormat(line.Format))
            return WriteEmptyDocument(issue, line);
        return kExitFailed;
    }
    // A comparison has told its damaged tables, each with its folder.
    if (list.report.CutShort && !list.changes) Say(DamagedTableText(list.report.BoardsRead));
    if (line.Mode == TRunMode::Module)
        return RunModuleExport(issue, line, list.Boards(), list.report.CutShort);
    return RunBuiltInExport(issue, line, list.Boards(), list.report.CutShort,
                            list.changes ? list.changes->Notes() : TBoardNotes());
}
