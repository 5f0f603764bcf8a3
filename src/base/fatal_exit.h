// The program's one way out on a fatal failure, used by main and the paths
// that cannot return to it (an exception that reached it, a terminal that
// cannot be opened).
#pragma once

#include <string_view>

// Called once before the report, so that the screen is given back first.
using FatalCleanup = void (*)();
void SetFatalCleanup(FatalCleanup fn);

// The registered cleanup (once), then "bbsview: " and the report as one line
// on stderr, then exit(code).
[[noreturn]] void FatalExit(std::string_view report, int code);
