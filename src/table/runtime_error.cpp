// The run-time error report: the one way an operating-system failure on a
// data file ends the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "table/dbf_table.h"

namespace {
FatalCleanup g_cleanup = nullptr;
}

void SetFatalCleanup(FatalCleanup fn) {
    g_cleanup = fn;
}

void RuntimeError(std::string_view fileName, int err) {
    // The cleanup restores the terminal; without it the report would be lost
    // on the alternate screen. Cleared first so a failure inside it cannot loop.
    if (FatalCleanup fn = g_cleanup) {
        g_cleanup = nullptr;
        fn();
    }
    std::fprintf(stderr, "bbsview: %.*s: %s\n", static_cast<int>(fileName.size()), fileName.data(),
                 std::strerror(err));
    std::fflush(stderr);
    std::exit(2);
}
