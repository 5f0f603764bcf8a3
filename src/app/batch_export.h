// Exports run from the command line: the same lists and the same bytes as on
// the screen, without the screen. Nothing here touches the terminal.
#pragma once

#include "app/command_line.h"

// Exit codes of a run from the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or nothing to do
inline constexpr int kExitUsage = 2;   // a wrong command line or folder

// Runs --export or --module with DataDir and ShippedModuleDir already set;
// the outcome goes to standard error in the program's words. Returns the
// exit code.
int RunBatchExport(const TCommandLine& line);
