// The terminal backend under a pseudo-terminal that this test holds: every
// byte the program writes is read back, and the terminal's modes are read
// from its side once the program has gone, however it went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#ifndef TERM_PROBE
#error "TERM_PROBE must name the term_probe program"
#endif

namespace {

// term_probe on a fresh pseudo-terminal of 80x25 with only the given
// environment; the test keeps the terminal's own side open.
class PtyRun {
  public:
    explicit PtyRun(const std::vector<std::string>& env) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
        tcgetattr(slave_, &before_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
            if (slave_ > 2) close(slave_);
            std::vector<char*> envp;
            for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            execle(TERM_PROBE, TERM_PROBE, static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
    }
    ~PtyRun() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return out_; }
    tcflag_t LocalModesBefore() const { return before_.c_lflag; }
    tcflag_t LocalModesNow() const {
        struct termios now {};
        tcgetattr(slave_, &now);
        return now.c_lflag;
    }

    // Reads what the program writes until `text` has come; false after 5 s.
    bool ReadUntil(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }
    void Type(const std::string& bytes) {
        if (write(master_, bytes.data(), bytes.size()) < 0)
            ADD_FAILURE() << "write to the terminal";
    }

    // The wait status once the program has ended (-1 after 5 s); what it
    // wrote before it ended is read too.
    int WaitExit() {
        for (int i = 0; i < 500 && status_ < 0; ++i) {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) == pid_)
                status_ = st;
            else
                ReadSome(10);
        }
        while (ReadSome(0)) {
        }
        return status_;
    }

  private:
    bool ReadSome(int timeoutMs) {
        struct pollfd p {
            master_, POLLIN, 0
        };
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<size_t>(n));
        return true;
    }

    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    struct termios before_ {};
    std::string out_;
};

// Under the C locale the backend asks the terminal whether it reads UTF-8
// and waits half a second for the cursor report, with echo and line mode
// off. A terminal that never answers keeps it waiting: every way out then
// gives the modes back.
TEST(TerminalQuestion, EveryWayOutDuringTheWaitGivesTheModesBack) {
    struct Case {
        const char* name;
        int signal;
        bool typed;  // Ctrl-C typed at the terminal, a signal still then
    } cases[] = {
        {"Ctrl-C", SIGINT, true},    {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
        {"SIGQUIT", SIGQUIT, false}, {"SIGUSR1", SIGUSR1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRun run({"TERM=xterm-256color", "LANG=C", "PATH=/usr/bin:/bin"});
        ASSERT_TRUE(run.Started());
        // The question is out: the modes are changed now.
        ASSERT_TRUE(run.ReadUntil("\033[6n")) << run.Output();
        if (c.typed)
            run.Type("\003");
        else
            kill(run.Pid(), c.signal);
        const int status = run.WaitExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(run.LocalModesNow(), run.LocalModesBefore())
            << std::oct << run.LocalModesNow() << " against " << run.LocalModesBefore();
    }
}

// The modes are given back on the ordinary way too: no answer within the
// wait, the drawing set chosen, the probe run and quit.
TEST(TerminalQuestion, NoAnswerThenQuitGivesTheModesBack) {
    PtyRun run({"TERM=xterm-256color", "LANG=C", "PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil("PROBE READY")) << run.Output();
    EXPECT_NE(run.Output().find("unicode=0"), std::string::npos);
    run.Type("q");
    const int status = run.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.LocalModesNow(), run.LocalModesBefore());
}

// What xterm, and only xterm, is told: its private mode 1036 (Alt as ESC),
// and its 256 colours under its own TERM=xterm. xterm puts XTERM_VERSION
// into its child's environment; other terminals do not, and a terminal that
// really has 8 colours, or none, keeps them. (TERM=linux is in the table of
// term_env_test: here its mouse would go through GPM, whose allocations the
// sanitizer build reports as leaks.)
TEST(TerminalKind, XtermAloneGetsItsModeAndItsColours) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool metaMode;
        const char* colors;
    } cases[] = {
        {"xterm as it starts", {"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, true, "colors=256"},
        {"xterm-256color in xterm",
         {"TERM=xterm-256color", "XTERM_VERSION=XTerm(379)"},
         true,
         "colors=256"},
        {"another terminal saying xterm", {"TERM=xterm"}, false, "colors=8"},
        {"a 256-colour terminal", {"TERM=xterm-256color"}, false, "colors=256"},
        {"tmux inside xterm",
         {"TERM=tmux-256color", "XTERM_VERSION=XTerm(379)"},
         false,
         "colors=256"},
        {"a VT100", {"TERM=vt100", "XTERM_VERSION=XTerm(379)"}, false, "colors=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = c.env;
        env.push_back("LANG=C.UTF-8");
        PtyRun run(env);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.ReadUntil("PROBE READY")) << run.Output();
        EXPECT_TRUE(run.ReadUntil(c.colors)) << run.Output();
        run.Type("q");
        const int status = run.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string& out = run.Output();
        if (c.metaMode) {
            const size_t on = out.find("\033[?1036s\033[?1036h");
            const size_t off = out.rfind("\033[?1036l\033[?1036r");
            ASSERT_NE(on, std::string::npos);
            ASSERT_NE(off, std::string::npos);
            EXPECT_LT(on, off);
        } else {
            EXPECT_EQ(out.find("1036"), std::string::npos);
        }
    }
}

// LINES and COLUMNS take precedence over the terminal's own size: a size
// too large is refused as such, before the terminal is touched.
TEST(TerminalKind, AScreenTooLargeIsRefusedBySize) {
    PtyRun run({"TERM=xterm-256color", "LANG=C.UTF-8", "LINES=100000", "COLUMNS=100000"});
    ASSERT_TRUE(run.Started());
    const int status = run.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(run.Output().find("LINES=100000 COLUMNS=100000 is too large: up to 1000 lines"),
              std::string::npos)
        << run.Output();
    EXPECT_EQ(run.Output().find("\033["), std::string::npos) << "the terminal was touched";
    EXPECT_EQ(run.LocalModesNow(), run.LocalModesBefore());
}

}  // namespace
