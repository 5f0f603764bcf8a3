// The single entry of the export subsystem, what an export tells its caller,
// the writer protocol and the four built-in writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/os_failure.h"
#include "model/bbs_record.h"
#include "model/board_view.h"
#include "model/issue.h"
#include "output/output_file.h"

// What an export writes: the four formats of the menu, a module's dialling
// directory, and the three formats made for scripts.
enum class TExportFormat : uint8_t { Ascii, Csv, Module, Bluewave, Ansi, Tsv, Json, JsonLines };

// How an export ended.
enum class TExportEnd : uint8_t {
    Written,  // the file is there, whole
    Nothing,  // no boards: no file was made, and the caller says so
    Stopped,  // stopped through the progress function: the file was not written
    Failed,   // refused, or creating or writing the file failed
    // Only a module's run ends these ways.
    Changed,    // the module opened the earlier file and wrote into it
    Untouched,  // the module wrote nothing: what was at the name stays
};

// What an export tells its caller, who reports it.
struct TExportOutcome {
    TExportEnd End = TExportEnd::Written;
    // The name the caller puts before " was created" / " could not be
    // created" (at most 64 characters).
    std::string FileName;
    // The system's error number behind a failure, or 0 when it is not known.
    int Error = 0;
    // Why the file was not opened, when it was refused.
    TOutputRefusal Refusal = TOutputRefusal::None;
    // A failed or stopped run had to write its file in place over an earlier
    // one, which is therefore gone: the message may not say "unchanged".
    bool Incomplete = false;
    // What stopped a failed run, when more is known than that it failed (a
    // module's limit): said before the name.
    std::string Reason;
    // The system failed to read a file of the issue the run needed (areas.dbf,
    // bbs.txt): the run is Failed and its output dropped; the caller reports
    // this failure, not the output's.
    TOsFailure ReadFailure;

    bool Failed() const { return End == TExportEnd::Failed; }
};

// The text the caller shows for an outcome that is not Nothing: the file name
// followed by " was created" (" was changed"), or by " could not be created"
// (" is incomplete" when an earlier file was written in place); "Export
// stopped: ", the reason of a failure or "Module wrote nothing" followed by
// ": ", the name and " unchanged" (or " is incomplete"); the refusal of a
// file of the issue.
std::string OutcomeText(const TExportOutcome& outcome);

// Hears how many boards a run has handed out, every few hundred boards;
// returns false to stop the run. The export knows no screen: the caller
// shows the progress and asks the user.
using TExportProgress = std::function<bool(std::size_t done)>;

// Where a built-in writer writes: empty for its own file name in the current
// directory, or a path to write to instead; kStandardOutput writes straight to
// the program's standard output.
inline constexpr char kStandardOutput[] = "-";

// The export through a module asks the user which module and where to
// write; the screen hands in the function that does so. It returns what
// ExportList returns.
using TModuleExport =
    std::function<std::optional<TExportOutcome>(TBoardView boards, const TIssue& issue)>;

// What a list says of a board beyond its row, for the formats made for
// scripts: why the board is in the list (a comparison of two issues says
// "new", "moved", "changed" or "gone") and the earlier values of the columns
// that changed. A list without notes writes neither.
struct TBoardNote {
    std::string_view Change;  // empty: the list says nothing of this board
    // The earlier value of each changed text column, in code page 437.
    std::vector<std::pair<TBoardColumnId, std::string>> Was;
    // The blurb's earlier lines, when the blurb changed.
    std::optional<std::vector<std::string>> WasBlurb;
    // The board's own blurb lines, when its INDEX points into another
    // issue's bbs.txt than the one written (a board gone since): written
    // instead of what the written issue's file holds there.
    std::optional<std::vector<std::string>> Blurb;
};
// The note of the board at an index of the list being written.
using TBoardNotes = std::function<TBoardNote(std::size_t index)>;

struct TExportOptions {
    std::string Target;
    // When given, told of a built-in writer's run; it may stop it.
    TExportProgress Progress;
    // Without one, the module format behaves as when no module exists.
    TModuleExport Module = nullptr;
    // The list's notes, written by the formats made for scripts; the other
    // formats write the boards alone.
    TBoardNotes Notes = nullptr;
};

// Writes the boards out in the format. Returns what the caller is to report,
// or nothing when there is nothing to report (the module export was
// cancelled, or there is none). Does not take ownership of the boards.
// The issue is the one the boards come from: the writers read its areas.dbf
// and bbs.txt, and no output may reach its files.
std::optional<TExportOutcome> ExportList(TExportFormat format, TBoardView boards, const TIssue& issue,
                                         const TExportOptions& options = {});

// One run of a built-in writer, made for that run: called with index 0, 1,
// 2, ... and each board; the call with index 0 first creates the output;
// Finish, called once at the end, finishes it. The index is wider than a
// 16-bit count because whole-table lists may hold more boards.
class TBoardWriter {
  public:
    virtual ~TBoardWriter() = default;
    // Creates the output and writes its opening lines; the first board's
    // Write does it when no call came before (a list with boards never needs
    // it). A run of no board calls it for the format's empty document.
    virtual void Start() = 0;
    virtual void Write(std::ptrdiff_t index, const TBbsRecord& board) = 0;
    virtual void Finish() = 0;
    // Set once creating or writing the output failed: no more boards are
    // handed out.
    virtual bool Failed() const = 0;
    // Before the finishing call: the run was stopped, and the finishing call
    // drops the output instead of putting it at its name.
    virtual void Stop() = 0;
    // After the finishing call.
    virtual TExportOutcome Outcome() const = 0;
};

// The writer of a built-in format, for a run to the target (empty for its own
// name); nothing for the module's. The formats made for scripts write the
// notes, when given (a "change" and a "was" for every board).
std::unique_ptr<TBoardWriter> MakeBoardWriter(TExportFormat format, const TIssue& issue,
                                              const std::string& target = {},
                                              const TBoardNotes& notes = {});

// Runs the writer over the list: hands out the boards in order while the
// writer has not failed and the progress function (if any) answers true,
// then always makes the finishing call. Returns the writer's outcome, or a
// stopped one when the progress function said stop.
TExportOutcome ForEachBoard(TBoardWriter& writer, TBoardView boards,
                            const TExportProgress& progress = {});

// The files the built-in writers make in the current directory.
// A plain-text table grouped under area headings.
inline constexpr char kAsciiFileName[] = "VANO-ASC.TXT";
// The same grouping drawn as an ANSI colour screen.
inline constexpr char kAnsiFileName[] = "VANO-ANS.ANS";
// One comma-separated line of fixed-width fields per board.
inline constexpr char kCsvFileName[] = "VANO-ASC.CSV";
// One line per sysop with a FIDO address, runs left out.
inline constexpr char kBluewaveFileName[] = "VANO-NAM.BW";
// The formats made for scripts (the command line's only, no menu offers
// them): UTF-8 with LF, every field of a board by its column name. The
// command line sends them to standard output unless -o names a file; their
// own names serve a caller that gives no target.
// Tab-separated, a header row first.
inline constexpr char kTsvFileName[] = "VANO.TSV";
// One JSON array of board objects.
inline constexpr char kJsonFileName[] = "VANO.JSON";
// One JSON board object per line.
inline constexpr char kJsonLinesFileName[] = "VANO.JSONL";

// Each format's writer.
std::unique_ptr<TBoardWriter> MakeAsciiWriter(const TIssue& issue, const std::string& target);
std::unique_ptr<TBoardWriter> MakeAnsiWriter(const TIssue& issue, const std::string& target);
std::unique_ptr<TBoardWriter> MakeCsvWriter(const TIssue& issue, const std::string& target);
std::unique_ptr<TBoardWriter> MakeBluewaveWriter(const TIssue& issue, const std::string& target);
std::unique_ptr<TBoardWriter> MakeTsvWriter(const TIssue& issue, const std::string& target,
                                            const TBoardNotes& notes = {});
std::unique_ptr<TBoardWriter> MakeJsonWriter(const TIssue& issue, const std::string& target,
                                             const TBoardNotes& notes = {});
std::unique_ptr<TBoardWriter> MakeJsonLinesWriter(const TIssue& issue, const std::string& target,
                                                  const TBoardNotes& notes = {});
