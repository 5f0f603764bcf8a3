// The fatal report: the one way a failure ends the program, after the screen
// has been given back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "table/dbf_table.h"

namespace {
FatalCleanup g_cleanup = nullptr;
}

void SetFatalCleanup(FatalCleanup fn) {
    g_cleanup = fn;
}

void FatalExit(std::string_view report, int code) {
    // The cleanup restores the terminal; without it the report would be lost
    // on the alternate screen. Cleared first so a failure inside it cannot loop.
    if (FatalCleanup fn = g_cleanup) {
        g_cleanup = nullptr;
        fn();
    }
    std::fprintf(stderr, "bbsview: %.*s\n", static_cast<int>(report.size()), report.data());
    std::fflush(stderr);
    std::exit(code);
}

void RuntimeError(std::string_view fileName, int err) {
    std::string report(fileName);
    report += ": ";
    report += std::strerror(err);
    FatalExit(report, 2);
}
