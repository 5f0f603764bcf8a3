// The single entry of the export subsystem, the writer protocol and the four
// built-in writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/bbs_record.h"
#include "model/board_view.h"
#include "output/output_file.h"

// Set when writing some output of the last export failed.
extern bool ExportFailed;
// The name the caller puts before " was created" / " could not be created"
// (at most 64 characters).
extern std::string ExportFileName;
// Set when the last ExportList call had no boards to write: no file was made,
// and the caller tells the user there was nothing to export instead of naming a
// file. Cleared at the start of every ExportList call.
extern bool ExportNothing;
// The system's error number behind the last failure of a built-in writer, or
// 0 when there is none or it is not known.
extern int ExportErrno;
// Why the last export's file was not opened, when it was refused.
extern TOutputRefusal ExportRefusal;
// Set when the last failed or stopped export had to write its file in place
// over an earlier one, which is therefore gone: the message may not say
// "unchanged".
extern bool ExportIncomplete;

// Where the built-in writers write: empty for each writer's own file name in
// the current directory, or a path to write to instead. kStandardOutput
// writes straight to the program's standard output.
extern std::string ExportTarget;
inline constexpr char kStandardOutput[] = "-";

// Set when the last export of a built-in writer was stopped through its
// progress function: its file was not written, and an earlier file of that
// name is kept as it was. Cleared at the start of every ExportList and
// ForEachBoard call.
extern bool ExportStopped;

// Hears how many boards a run has handed out, every few hundred boards;
// returns false to stop the run. The export knows no screen: the caller
// shows the progress and asks the user.
using TExportProgress = std::function<bool(std::size_t done)>;

// Whether the command is one of the export commands ExportList carries out.
// The one list of them: the dispatcher and every window that answers an
// export ask here.
bool IsExportCommand(uint16_t command);

// Writes the boards out for an export command (1100 to 1104). Returns true
// when the caller is to report the outcome through ExportFailed and
// ExportFileName. Does not take ownership of the boards. The progress
// function, when given, is told of a built-in writer's run and may stop it.
bool ExportList(uint16_t command, TBoardView boards, const TExportProgress& progress = {});

// The export through a module (1102) asks the user which module and where to
// write; the program plugs in the function that does so. It returns what
// ExportList returns, having set ExportFailed and ExportFileName. Without one,
// 1102 behaves as when no module exists.
using TModuleExport = bool (*)(TBoardView boards);
void SetModuleExport(TModuleExport fn);

// The text the caller shows after ExportList returned true (and ExportNothing
// is false): the file name followed by " was created", or by " could not be
// created" when ExportFailed is set (" is incomplete" when an earlier file was
// written in place); "Export stopped: " and the name followed by " unchanged"
// (or " is incomplete") when ExportStopped is set; the refusal of a file of
// the issue.
std::string ExportOutcome();

// A writer is called with index 0, 1, 2, ... and each board; the call with
// index 0 first creates the output and resets the writer's state. One more
// call with index -1 and no board finishes the output. The index is wider than
// a 16-bit count because whole-table lists may hold more boards than that.
using TExportWriter = void (*)(std::ptrdiff_t index, const TBbsRecord* board);

// Runs the writer over the list: clears ExportFailed and ExportStopped, hands
// out the boards in order while ExportFailed stays clear and the progress
// function (if any) answers true, then always makes the finishing call. A
// stopped run sets ExportStopped before that call, and the writer then drops
// its output.
void ForEachBoard(TExportWriter writer, TBoardView boards, const TExportProgress& progress = {});

// The built-in writers and the files they make in the current directory. A
// writer creates its file with the index 0 call, puts its name in
// ExportFileName, and sets ExportFailed when creating or writing it fails.

// A plain-text table grouped under area headings.
inline constexpr char kAsciiFileName[] = "VANO-ASC.TXT";
void AsciiWriter(std::ptrdiff_t index, const TBbsRecord* board);
// The same grouping drawn as an ANSI colour screen.
inline constexpr char kAnsiFileName[] = "VANO-ANS.ANS";
void AnsiWriter(std::ptrdiff_t index, const TBbsRecord* board);
// One comma-separated line of fixed-width fields per board.
inline constexpr char kCsvFileName[] = "VANO-ASC.CSV";
void CsvWriter(std::ptrdiff_t index, const TBbsRecord* board);
// One line per sysop with a FIDO address, runs left out.
inline constexpr char kBluewaveFileName[] = "VANO-NAM.BW";
void BluewaveWriter(std::ptrdiff_t index, const TBbsRecord* board);
