// Every way the real program can end, in a real terminal: the keys that quit,
// the signals that end it, a fault in a command, a failing table and a
// terminal that goes away. Whatever the way, the program ends as expected
// and gives the terminal back: normal screen, mouse reporting off, cursor
// shown.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_issue.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

enum class Way {
    Keys,           // keys typed, then "then" typed when the first did not quit
    Signal,         // a signal sent to the program
    Fault,          // the tests' build, BBSVIEW_TEST_FAULT set, then Alt-C
    TableFails,     // control.dbf made unreadable after start-up, then Alt-C
    TerminalCloses  // the terminal goes away under a program that ignores SIGHUP
};

struct WayOut {
    const char* name;
    Way way;
    const char* keys = "";
    const char* then = "";
    int signal = 0;
    const char* fault = "";
    // As the shell reports it: the exit code, or 128 and the signal.
    int status = 0;
    // What the program leaves on the normal screen, if anything.
    const char* report = "";
};

void PrintTo(const WayOut& w, std::ostream* os) {
    *os << w.name;
}

const WayOut kWaysOut[] = {
    // "q" is a plain key here: on the desktop it does nothing, in a list it
    // moves to a board. Quitting is Alt-X or File/Exit.
    {.name = "q_does_not_quit_FileExit_does", .way = Way::Keys, .keys = "q", .then = "M-f x"},
    {.name = "AltX", .way = Way::Keys, .keys = "M-x"},
    // In raw mode Ctrl-C is a key: the main loop quits on it like Alt-X.
    {.name = "CtrlC", .way = Way::Keys, .keys = "C-c"},
    {.name = "SIGINT", .way = Way::Signal, .signal = SIGINT, .status = 128 + SIGINT},
    {.name = "SIGTERM", .way = Way::Signal, .signal = SIGTERM, .status = 128 + SIGTERM},
    {.name = "SIGHUP", .way = Way::Signal, .signal = SIGHUP, .status = 128 + SIGHUP},
    {.name = "SIGQUIT", .way = Way::Signal, .signal = SIGQUIT, .status = 128 + SIGQUIT},
    {.name = "SIGSEGV", .way = Way::Signal, .signal = SIGSEGV, .status = 128 + SIGSEGV},
    {.name = "SIGABRT", .way = Way::Signal, .signal = SIGABRT, .status = 128 + SIGABRT},
    // An exception that reaches the program's top is reported there.
    {.name = "exception_reported",
     .way = Way::Fault,
     .fault = "exception",
     .status = 1,
     .report = "bbsview: a fault injected by a test"},
    // One that nothing catches ends in std::terminate and abort.
    {.name = "uncaught_exception",
     .way = Way::Fault,
     .fault = "foreign",
     .status = 128 + SIGABRT,
     .report = "terminate called after throwing an instance of 'int'"},
    // The run-time error report of a table the system cannot open.
    {.name = "runtime_error",
     .way = Way::TableFails,
     .status = 2,
     .report = "control.dbf: Input/output error"},
    {.name = "terminal_closes", .way = Way::TerminalCloses},
};

class WaysOut : public ::testing::TestWithParam<WayOut> {
  protected:
    void SetUp() override { ASSERT_TRUE(issue_.Ok()); }
    SampleIssueCopy issue_;
};

// The terminal modes the program sets and must reset, as tmux tracks them.
// Under this terminal type the mouse reports in the SGR form (mode 1006).
const std::string kTerm = "xterm-256color";
const std::string kModes = "#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}";
const std::string kProgramModes = "1 1 1 0";
const std::string kNormalModes = "0 0 0 1";

TEST_P(WaysOut, EndsAsExpectedAndGivesTheTerminalBack) {
    const WayOut& w = GetParam();
    std::string command = issue_.Program();
    if (w.way == Way::Fault) {
        // The tests' build of the program, on the same issue.
        command = "BBSVIEW_TEST_FAULT=" + std::string(w.fault) + " " + BBSVIEW_FAULTS_PROGRAM +
                  " '" + issue_.Dir() + "'";
    }
    if (w.way == Way::TerminalCloses) {
        // The shell ignores SIGHUP too, so that it lives to write the exit
        // code; the program inherits the ignored signal, as under nohup.
        command = "true; trap '' HUP; TERM=" + kTerm + " LANG=C.UTF-8 " + command;
    }
    TmuxSession s(command, issue_.Dir(), 80, 25, kTerm);
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Alt-X Exit")) << s.Screen();
    ASSERT_EQ(s.Display(kModes), kProgramModes) << "the program's own modes are not on";

    switch (w.way) {
        case Way::Keys:
            s.Keys(w.keys);
            if (*w.then != '\0') {
                EXPECT_EQ(s.WaitExit(500), -1) << w.keys << " ended the program";
                EXPECT_NE(s.Screen().find("Alt-X Exit"), std::string::npos) << s.Screen();
                s.Keys(w.then);
            }
            break;
        case Way::Signal: {
            // The program is the only child of the pane's shell.
            const std::string kill =
                "pkill -" + std::to_string(w.signal) + " -P " + s.PanePid() + " -x bbsview";
            ASSERT_EQ(std::system(kill.c_str()), 0);
            break;
        }
        case Way::Fault:
            s.Keys("M-c");
            break;
        case Way::TableFails: {
            // A plain file when the program looks, whose first byte fails
            // to read: the program's own memory at address 0.
            const fs::path control = issue_.Dir() + "control.dbf";
            fs::remove(control);
            fs::create_symlink("/proc/self/mem", control);
            s.Keys("M-c");
            break;
        }
        case Way::TerminalCloses: {
            const std::string shell = s.PanePid();
            s.CloseTerminal();
            // Read directly: the terminal, and tmux with it, is gone.
            EXPECT_EQ(s.WaitExit(), 0) << "the program did not end with its terminal";
            // The shell ignores SIGHUP and waits on: end it, and the program
            // if it is still there.
            // pkill fails when nothing is left to end, which is fine.
            if (std::system(("pkill -KILL -P " + shell + " -x bbsview").c_str()) != 0) {
            }
            ::kill(std::stoi(shell), SIGKILL);
            return;  // no terminal is left to look at
        }
    }
    EXPECT_EQ(s.WaitExit(), w.status);
    EXPECT_EQ(s.Display(kModes), kNormalModes) << s.Screen();
    if (*w.report != '\0') {
        EXPECT_NE(s.Screen().find(w.report), std::string::npos) << s.Screen();
    }
}

// Ctrl-Z under an interactive shell with job control: the terminal is the
// shell's while the program is stopped, and fg brings back the same screen.
TEST(Suspend, CtrlZGivesTheTerminalBackAndFgRedrawsTheScreen) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    TmuxSession s("PS1='sh> ' sh -i", issue.Dir(), 80, 25, kTerm);
    ASSERT_TRUE(s.WaitFor("sh>")) << s.Screen();
    s.Literal("./bbsview");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    // The screen once it has stopped changing (ten polls alike).
    auto settled = [&s] {
        std::string last = s.Screen();
        for (int same = 0, i = 0; same < 10 && i < 500; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::string now = s.Screen();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    };
    const std::string before = settled();
    ASSERT_EQ(s.Display(kModes), kProgramModes);

    s.Keys("C-z");
    ASSERT_TRUE(s.WaitFor("Stopped")) << s.Screen();
    EXPECT_EQ(s.Display(kModes), kNormalModes) << s.Screen();

    s.Literal("fg");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    EXPECT_EQ(settled(), before);
    EXPECT_EQ(s.Display(kModes), kProgramModes);

    // Still the same program: it goes on taking keys and ends as usual.
    s.Keys("M-x");
    ASSERT_TRUE(s.WaitGone("Alphabetic Listing")) << s.Screen();
    EXPECT_EQ(s.Display(kModes), kNormalModes) << s.Screen();
}

// After Ctrl-Z, fg and quitting, the shell goes on below its own last line,
// as after a plain start and quit: the program's way back must not put the
// cursor where it was when the program first started.
TEST(Suspend, AfterFgAndQuitTheShellGoesOnBelowItsOwnLines) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    TmuxSession s("PS1='sh> ' sh -i", issue.Dir(), 80, 25, kTerm);
    ASSERT_TRUE(s.WaitFor("sh>")) << s.Screen();
    s.Literal("echo MARK-ER");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("MARK-ER\n")) << s.Screen();
    s.Literal("./bbsview");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("C-z");
    ASSERT_TRUE(s.WaitFor("Stopped")) << s.Screen();
    s.Literal("fg");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
    s.Keys("M-x");
    ASSERT_TRUE(s.WaitFor("sh> ")) << s.Screen();
    s.Literal("echo rc=$?");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("rc=0")) << s.Screen();
    const std::string screen = s.Screen();
    const size_t marker = screen.find("MARK-ER\n");
    const size_t stopped = screen.find("Stopped");
    const size_t rc = screen.find("rc=0\n");
    ASSERT_NE(marker, std::string::npos) << screen;
    ASSERT_NE(stopped, std::string::npos) << screen;
    EXPECT_LT(marker, stopped) << screen;
    EXPECT_LT(stopped, rc) << screen;
}

INSTANTIATE_TEST_SUITE_P(Program, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
