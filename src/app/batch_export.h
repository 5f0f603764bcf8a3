// Exports run from the command line: the same lists and the same bytes as on
// the screen, without the screen. Nothing here touches the terminal.
#pragma once

#include "app/command_line.h"
#include "model/issue.h"

// Exit codes of a run from the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or nothing to do
inline constexpr int kExitUsage = 2;   // a wrong command line or folder
// The screen's code for a run ended by a failure of the system on a file of
// the issue, as it has always ended there.
inline constexpr int kExitScreenFailure = 2;

// Runs --export or --module on the issue; the outcome goes to standard error
// in the program's words. Returns the exit code: a failure of the system on
// a file of the issue is told as "bbsview: PATH: reason" and is 1.
int RunBatchExport(const TIssue& issue, const TCommandLine& line);
