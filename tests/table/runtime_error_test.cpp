// Operating-system failures on a table end the program with a report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/test_support.h"
#include "table/dbf_table.h"

using bbstest::TempDir;

namespace {

void Cleanup() {
    std::fputs("screen restored\n", stderr);
}

TEST(RuntimeErrorDeathTest, RunsTheCleanupThenReportsAndExits) {
    EXPECT_EXIT(
        {
            SetFatalCleanup(Cleanup);
            RuntimeError("/data/bbs.dbf", ENOENT);
        },
        ::testing::ExitedWithCode(2),
        "^screen restored\nbbsview: /data/bbs\\.dbf: No such file or directory\n$");
    EXPECT_EXIT(RuntimeError("areas.dbf", EIO), ::testing::ExitedWithCode(2),
                "^bbsview: areas\\.dbf: Input/output error\n$");
}

TEST(RuntimeErrorDeathTest, EveryFatalReportRestoresOnceAndKeepsItsExitCode) {
    // An exception caught by the program's entry goes the same way out, with
    // its own exit code; the cleanup runs once even when reports follow.
    EXPECT_EXIT(
        {
            SetFatalCleanup(Cleanup);
            FatalExit("std::bad_alloc", 1);
        },
        ::testing::ExitedWithCode(1), "^screen restored\nbbsview: std::bad_alloc\n$");
}

// A table that names a regular file but cannot be read: /proc/self/mem is one
// (reading at offset 0 fails with EIO), and it stays unreadable even for root.
TEST(RuntimeErrorDeathTest, AReadFailureWhileOpeningEndsTheProgram) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string link = dir / "mem.dbf";
    ASSERT_EQ(::symlink("/proc/self/mem", link.c_str()), 0);
    ASSERT_TRUE(FileExists(link));
    EXPECT_EXIT(
        {
            TDbfTable t(dir / "mem");
            t.Open();
        },
        ::testing::ExitedWithCode(2), "^bbsview: " + link + ": Input/output error\n$");
}

}  // namespace
