// Export modules in a child process: the same calls and results as a run in
// the program's own process, and whatever the emulator does stays in the
// child.
#include "export/module/module_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/child_group.h"
#include "module_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whether this process has a child left, running or not reaped.
bool HasChildren() {
    return waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD;
}

// Sends this process's standard output and error into a file while it
// lives: what the child or the emulator would print on the terminal.
class CapturedOutput {
  public:
    explicit CapturedOutput(const std::string& path) {
        std::fflush(stdout);
        std::fflush(stderr);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(file, 1);
        dup2(file, 2);
        close(file);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
    }

  private:
    int savedOut_, savedErr_;
};

struct ParityCase {
    const char* module;
    int boards;
};

TEST(RunModuleInChild, CallsAndResultsMatchARunInTheProgramsOwnProcess) {
    const ParityCase cases[] = {
        {"record", 4},        {"record", 0}, {"record_retf", 3}, {"stop2", 5},
        {"stop2_finfail", 5}, {"fail1", 5},  {"finfail", 3},     {"probe", 1},
    };
    for (const ParityCase& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " with " + std::to_string(c.boards) + " boards");
        TempDir own, child;
        ASSERT_TRUE(own.Ok() && child.Ok());
        for (const TempDir* dir : {&own, &child}) {
            WriteFile(*dir / "OUT.TXT", "old contents");  // what probe finds
            WriteFile(*dir / "OUT.TXU", "secret");
        }
        const TBoardList boards = NumberedBoards(c.boards);
        TModuleImage first = TestModule(c.module);
        const TModuleRunResult expected = RunModule(first, boards, Info(own / "OUT.TXT"));

        const std::size_t fds = OpenFdCount();
        TModuleImage second = TestModule(c.module);
        const TModuleRunResult result = RunModuleInChild(second, boards, Info(child / "OUT.TXT"),
                                                         [](std::size_t) { return true; });
        EXPECT_EQ(OpenFdCount(), fds);
        EXPECT_FALSE(HasChildren());
        EXPECT_EQ(result.Failed, expected.Failed);
        EXPECT_EQ(result.Stop, expected.Stop);
        EXPECT_EQ(result.OutputPath, child / "OUT.TXT");
        EXPECT_EQ(second.OutputPath(), child / "OUT.TXT");  // stored in the caller's copy
        EXPECT_EQ(ReadFile(child / "OUT.TXT"), ReadFile(own / "OUT.TXT"));
        EXPECT_EQ(ReadFile(child / "OUT.TXU"), "secret");
    }
}

TEST(RunModuleInChild, TheWatchHearsHowManyBoardsAreDone) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Enough boards to outlast a few reports even at the emulator's full pace.
    const int count = 300000;
    TModuleImage module = TestModule("record");
    std::vector<std::size_t> seen;
    const TModuleRunResult result = RunModuleInChild(module, NumberedBoards(count),
                                                     Info(dir / "CALL.LOG"), [&](std::size_t done) {
                                                         seen.push_back(done);
                                                         return true;
                                                     });
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(ReadFile(dir / "CALL.LOG").size(), (count + 1) * kModuleCallRecSize);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), static_cast<std::size_t>(count));
    EXPECT_GT(seen.back(), 0u);
}

struct ContainCase {
    const char* module;
    int boards;
    TModuleProcessLimits limits;
    std::optional<double> stopAfter;  // seconds after which the watch says stop
    TModuleStop stop;
};

// The CPU limit alone: under AddressSanitizer the emulator's allocations
// stay in the sanitizer's quarantine, and the memory bound could come first.
TModuleProcessLimits CpuSeconds(uint32_t seconds) {
    TModuleProcessLimits limits;
    limits.CpuSeconds = seconds;
    limits.CpuMicrosecondsPerBoard = 0;
    limits.ResidentGrowth = uint64_t{1} << 40;
    return limits;
}

TModuleProcessLimits ResidentGrowth(uint64_t bytes) {
    TModuleProcessLimits limits;
    limits.ResidentGrowth = bytes;
    return limits;
}

TModuleProcessLimits AddressSpaceRoom(uint64_t bytes) {
    TModuleProcessLimits limits;
    limits.AddressSpaceRoom = bytes;
    return limits;
}

// Each of these takes the emulator or the program down when run in-process,
// or keeps it busy for minutes within the instruction limit.
TEST(RunModuleInChild, WhateverTheEmulatorDoesEndsOnlyTheChild) {
    const ContainCase cases[] = {
        // The translator aborts the process ("tcg fatal error").
        {"ffe8", 3, {}, std::nullopt, TModuleStop::Died},
        // Grows by tens of MB a second, never reaches the instruction limit.
        {"selfmod", 3, CpuSeconds(1), std::nullopt, TModuleStop::CpuLimit},
        // With the CPU time it has, the memory bound stops it.
        {"selfmod", 3, ResidentGrowth(32ull << 20), std::nullopt, TModuleStop::MemoryLimit},
        // Seconds a call, 450 calls: stopped by the CPU limit, or by the user.
        {"slow", 450, CpuSeconds(1), std::nullopt, TModuleStop::CpuLimit},
        {"slow", 450, {}, 0.5, TModuleStop::Cancelled},
        {"codestore", 450, {}, 0.5, TModuleStop::Cancelled},
        // The emulator cannot reserve its translation buffer and exits.
        {"record", 3, AddressSpaceRoom(256ull << 20), std::nullopt, TModuleStop::NoRoom},
        // The host's own stops come back as they are.
        {"divide", 3, {}, std::nullopt, TModuleStop::Interrupt},
        {"terminate", 3, {}, std::nullopt, TModuleStop::Terminated},
    };
    for (const ContainCase& c : cases) {
        SCOPED_TRACE(c.module + (c.stopAfter ? std::string(", stopped by the watch") : ""));
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        TModuleImage module = TestModule(c.module);
        const TBoardList boards = NumberedBoards(c.boards);
        const std::size_t fds = OpenFdCount();
        const auto start = Clock::now();
        std::optional<Clock::time_point> stopSaid;
        TModuleRunResult result;
        {
            CapturedOutput captured(dir / "terminal");
            result = RunModuleInChild(
                module, boards, Info(dir / "OUT.TXT"),
                [&](std::size_t) {
                    const bool stop =
                        c.stopAfter &&
                        std::chrono::duration<double>(Clock::now() - start).count() > *c.stopAfter;
                    if (stop && !stopSaid) stopSaid = Clock::now();
                    return !stop;
                },
                c.limits);
        }
        const auto end = Clock::now();
        EXPECT_TRUE(result.Failed);
        EXPECT_EQ(result.Stop, c.stop);
        EXPECT_EQ(ReadFile(dir / "terminal"), "");  // not a byte reached the terminal
        EXPECT_EQ(OpenFdCount(), fds);
        EXPECT_FALSE(HasChildren());
        EXPECT_LT(end - start, std::chrono::seconds(60));
        if (c.stopAfter) {
            ASSERT_TRUE(stopSaid.has_value());
            EXPECT_LT(end - *stopSaid, std::chrono::seconds(1));
        }
    }
}

}  // namespace

namespace {

// Out of memory while drawing the progress, say: the exception goes on to
// the caller, and neither the child nor its pipe stays behind.
TEST(RunModuleInChild, AnExceptionFromTheWatchLeavesNoChildBehind) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("slow");
    const std::size_t fds = OpenFdCount();
    EXPECT_THROW(RunModuleInChild(module, NumberedBoards(10), Info(dir / "OUT.TXT"),
                                  [](std::size_t) -> bool { throw std::bad_alloc(); }),
                 std::bad_alloc);
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_FALSE(HasChildren());
}

}  // namespace

namespace {

// Whether the child reports a stop (or a continue) within a moment.
bool Reports(pid_t pid, int what) {
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, what | WNOHANG);
        if (got == pid) return what == WUNTRACED ? WIFSTOPPED(status) : WIFCONTINUED(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The program's stop and continue reach the child's group; a child the
// program holds stays stopped through them until it is released.
TEST(ChildGroup, StopsWithTheProgramAndAHeldChildWaitsForItsRelease) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (;;) pause();
    }
    ASSERT_GT(pid, 0);
    setpgid(pid, pid);
    SetChildGroup(pid);

    StopChildGroup();
    EXPECT_TRUE(Reports(pid, WUNTRACED));
    ContinueChildGroup();
    EXPECT_TRUE(Reports(pid, WCONTINUED));

    HoldChildGroup();
    EXPECT_TRUE(Reports(pid, WUNTRACED));
    StopChildGroup();  // Ctrl-Z while the user is asked, then fg
    ContinueChildGroup();
    EXPECT_FALSE(Reports(pid, WCONTINUED));
    ReleaseChildGroup();
    EXPECT_TRUE(Reports(pid, WCONTINUED));

    ClearChildGroup();
    StopChildGroup();
    EXPECT_FALSE(Reports(pid, WUNTRACED));

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
