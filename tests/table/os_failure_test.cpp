// An operating-system failure on a table is a value the reader hands back;
// the program's one fatal report gives the screen back first.
#include "base/os_failure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/fatal_exit.h"
#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

using bbstest::TempDir;

namespace {

void Cleanup() {
    std::fputs("screen restored\n", stderr);
}

TEST(FatalExitDeathTest, RunsTheCleanupThenReportsAFailureAndExits) {
    EXPECT_EXIT(
        {
            SetFatalCleanup(Cleanup);
            FatalExit(TOsFailure{"/data/bbs.dbf", ENOENT}.Text(), 2);
        },
        ::testing::ExitedWithCode(2),
        "^screen restored\nbbsview: /data/bbs\\.dbf: No such file or directory\n$");
    EXPECT_EXIT(FatalExit(TOsFailure{"areas.dbf", EIO}.Text(), 1), ::testing::ExitedWithCode(1),
                "^bbsview: areas\\.dbf: Input/output error\n$");
}

TEST(FatalExitDeathTest, EveryFatalReportRestoresOnceAndKeepsItsExitCode) {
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
// The failure comes back as the status, with the system's code and the file,
// and the program goes on.
TEST(OsErrorsAsValues, AReadFailureWhileOpeningIsTheStatus) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string link = dir / "mem.dbf";
    ASSERT_EQ(::symlink("/proc/self/mem", link.c_str()), 0);
    TDbfTable t(dir / "mem");
    t.Open();
    EXPECT_EQ(t.Status, TDbfStatus::OsError);
    EXPECT_EQ(t.OsError, EIO);
    EXPECT_EQ(t.OsErrorPath, link);
    EXPECT_EQ(t.Failure().Text(), link + ": Input/output error");
    EXPECT_FALSE(t.IsOpen);
    // A table that can be read has no failure to tell.
    const std::string good = dir / "good.dbf";
    ASSERT_TRUE(WriteDbf(good, {{"NAME", 10, 'C'}}, {{{"Alpha"}}}));
    TDbfTable g(dir / "good");
    g.Open();
    ASSERT_EQ(g.Status, TDbfStatus::Ok);
    g.First();
    ASSERT_EQ(g.Status, TDbfStatus::Ok);
    EXPECT_EQ(g.GetField("NAME"), "Alpha");
    g.Close();
    EXPECT_EQ(g.Status, TDbfStatus::Ok);
    EXPECT_EQ(g.OsError, 0);
}

}  // namespace
