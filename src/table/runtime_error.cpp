// The fatal report: the one way a failure ends the program, after the screen
// has been given back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "table/dbf_table.h"

namespace {
FatalCleanup g_cleanup = nullptr;
int g_runtimeErrorCode = 2;
}  // namespace

void SetRuntimeErrorExitCode(int code) {
    g_runtimeErrorCode = code;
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
    // Formatted in place: room for the longest path and any reason.
    char report[4096 + 256];
    const int n = std::snprintf(report, sizeof report, "%.*s: %s",
                                static_cast<int>(fileName.size()), fileName.data(),
                                std::strerror(err));
    FatalExit(std::string_view(report, n < 0 ? 0 : std::min<std::size_t>(n, sizeof report - 1)),
              g_runtimeErrorCode);
}
