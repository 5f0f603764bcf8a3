#include "base/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

namespace {
FatalCleanup g_cleanup = nullptr;
}  // namespace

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
