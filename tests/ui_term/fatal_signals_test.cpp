// The one set of fatal-signal handlers: every signal whose default action
// ends the process removes the registered temporary files, from the folder
// they were made in, and still ends the process as that default would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/pending_files.h"
#include "ui/ncurses/terminal_restore.h"

namespace {

namespace fs = std::filesystem;

class FatalSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/fatal-signals.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override { fs::remove_all(root_); }

    // A child that installs the handlers (after ignoring `ignored`, as a
    // parent under nohup would), makes and registers a temporary file in
    // folder `dir`, says so on a pipe and waits for a signal. Returns its pid
    // once the file is there.
    pid_t StartChild(const fs::path& dir, int ignored = 0) {
        fs::create_directories(dir);
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (ignored != 0) signal(ignored, SIG_IGN);
            ui::InstallFatalSignalHandlers();
            std::string temp = (dir / ".out.XXXXXX").string();
            const int fd = mkstemp(temp.data());
            if (fd < 0 || !pending_files::Add(temp.c_str())) _exit(3);
            if (write(ready[1], "r", 1) != 1) _exit(4);
            for (;;) pause();
        }
        close(ready[1]);
        char c = 0;
        const bool ok = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        return ok ? pid : -1;
    }

    static int TemporariesIn(const fs::path& dir) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with(".out.")) ++n;
        return n;
    }

    fs::path root_;
};

TEST_F(FatalSignals, EveryEndingSignalRemovesTheFileAndEndsAsItsDefaultWould) {
    // The ones a run meets most besides Ctrl-C and kill: limits (SIGXCPU
    // from ulimit -t, SIGXFSZ), timers, and the user signals.
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        bool listed = false;
        for (int s : ui::EndingSignals()) listed = listed || s == sig;
        EXPECT_TRUE(listed) << strsignal(sig);
    }
    for (int sig : ui::EndingSignals()) {
        SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
        const fs::path dir = root_ / std::to_string(sig);
        const pid_t pid = StartChild(dir);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(TemporariesIn(dir), 1);
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(TemporariesIn(dir), 0);
    }
}

// The folder renamed under a running export: the file goes from where it
// is now, not from the path it was made under, and nothing at that old
// path is touched.
TEST_F(FatalSignals, TheFileGoesFromItsFolderWhereverThatWasMoved) {
    const fs::path made = root_ / "made", moved = root_ / "moved";
    const pid_t pid = StartChild(made);
    ASSERT_GT(pid, 0);
    fs::rename(made, moved);
    // A new folder at the old path, holding a file of the same kind.
    fs::create_directories(made);
    for (const auto& e : fs::directory_iterator(moved))
        fs::copy_file(e.path(), made / e.path().filename());
    ASSERT_EQ(TemporariesIn(moved), 1);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(TemporariesIn(moved), 0);
    EXPECT_EQ(TemporariesIn(made), 1);
}

// A signal the parent chose to ignore (nohup) stays ignored: the run goes
// on, and so does its file.
TEST_F(FatalSignals, AnIgnoredSignalStaysIgnored) {
    const fs::path dir = root_ / "nohup";
    const pid_t pid = StartChild(dir, SIGHUP);
    ASSERT_GT(pid, 0);
    kill(pid, SIGHUP);
    // Then one that is not ignored, which must find the process still there.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(TemporariesIn(dir), 0);
}

}  // namespace
