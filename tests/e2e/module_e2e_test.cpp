// Hostile export modules in the real program in a real terminal: the
// emulator may crash, spin or find no room, and the program goes on with
// its screen intact and its issue unchanged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

#include "e2e_issue.h"
#include "tmux_session.h"

#ifndef TEST_MODULE_DIR
#error "TEST_MODULE_DIR must name the folder of the assembled test modules"
#endif
#ifndef BBSVIEW_MKISSUE
#error "BBSVIEW_MKISSUE must name the tool that makes large issues"
#endif

namespace {

namespace fs = std::filesystem;

class ModuleE2E : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(issue_.Ok()); }

    // The issue with this module as its only one.
    void UseModule(const fs::path& module) {
        for (const auto& entry : fs::directory_iterator(issue_.Dir()))
            if (entry.path().extension() == ".bin") fs::remove(entry.path());
        fs::copy_file(module, issue_.Dir() / module.filename());
        before_ = Files();
    }
    static fs::path TestModule(const std::string& name) {
        return std::string(TEST_MODULE_DIR) + name + ".bin";
    }

    // Size, a hash of the bytes and the modification time of every file
    // beside the program.
    using FileState = std::tuple<std::size_t, std::size_t, int64_t>;
    std::map<std::string, FileState> Files() const {
        std::map<std::string, FileState> files;
        for (const auto& entry : fs::directory_iterator(issue_.Dir())) {
            const std::string bytes = bbstest::ReadFile(entry.path().string());
            struct stat st {};
            ::stat(entry.path().c_str(), &st);
            files[entry.path().filename()] = {
                bytes.size(), std::hash<std::string>{}(bytes),
                st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
        }
        return files;
    }

    // Starts the program, passes the welcome box and exports the whole list
    // through the module with the dialog's defaults.
    std::unique_ptr<TmuxSession> StartExport(const std::string& command) {
        auto s = std::make_unique<TmuxSession>(command, issue_.Dir());
        EXPECT_TRUE(s->WaitFor("Welcome!")) << s->Screen();
        s->Keys("Enter");
        EXPECT_TRUE(s->WaitGone("Welcome!"));
        s->Keys("M-e");
        EXPECT_TRUE(s->WaitFor("CSV Format")) << s->Screen();
        s->Keys("o");
        EXPECT_TRUE(s->WaitFor("Choose Option")) << s->Screen();
        s->Keys("Enter");
        EXPECT_TRUE(s->WaitFor("Dialling Info")) << s->Screen();
        s->Keys("Enter");
        return s;
    }

    // The box closes, the program still answers (Alt-L lists the boards),
    // quits with 0 and gives the terminal back; the issue is as it was.
    void ExpectTheProgramGoesOn(TmuxSession& s, const std::string& box) {
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitGone(box)) << s.Screen();
        s.Keys("M-l");
        EXPECT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
        s.Keys("M-x");
        EXPECT_EQ(s.WaitExit(), 0);
        EXPECT_EQ(s.Display("#{alternate_on}"), "0");
        EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
        // The module may have made its own file; every other stayed as it was.
        const auto after = Files();
        for (const auto& [name, state] : before_) {
            const auto now = after.find(name);
            ASSERT_NE(now, after.end()) << name;
            EXPECT_EQ(now->second, state) << name;
        }
    }

    SampleIssueCopy issue_;
    std::map<std::string, FileState> before_;
};

}  // namespace

// FF E8 makes the emulator abort its process with "tcg fatal error".
TEST_F(ModuleE2E, AModuleThatCrashesTheEmulatorIsAnErrorBox) {
    UseModule(TestModule("ffe8"));
    auto s = StartExport(issue_.Program());
    ASSERT_TRUE(s->WaitFor("Emulator crashed: OUT.TXT unchanged")) << s->Screen();
    const std::string screen = s->Screen();
    EXPECT_NE(screen.find("Error"), std::string::npos);
    EXPECT_EQ(screen.find("tcg"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  File  Export  Search  Window"), std::string::npos) << screen;
    ExpectTheProgramGoesOn(*s, "Emulator crashed");
}

// The self-modifying loop never returns; the user stops it.
TEST_F(ModuleE2E, EscStopsASelfModifyingLoop) {
    UseModule(TestModule("selfmod"));
    auto s = StartExport(issue_.Program());
    ASSERT_TRUE(s->WaitFor("Boards done: 0 of 450")) << s->Screen();
    EXPECT_NE(s->Screen().find("Esc stops"), std::string::npos);
    s->Keys("Escape");
    ASSERT_TRUE(s->WaitFor("Stop the export?")) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitFor("Export stopped: OUT.TXT unchanged", 1000)) << s->Screen();
    ExpectTheProgramGoesOn(*s, "Export stopped");
}

// The emulator reserves 1 GiB up front; under a lower limit of the user's
// it cannot start. Sanitizers need far more address space than that, so
// only the plain build runs it.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ModuleE2E, TooLittleAddressSpaceIsToldAndTheProgramGoesOn) {
    UseModule(fs::path(BBSVIEW_MODULE_DIR) / "dialtxt.bin");
    auto s = StartExport("sh -c 'ulimit -v 900000 && exec " + issue_.Program() + "'");
    ASSERT_TRUE(s->WaitFor("Not enough memory to run the module")) << s->Screen();
    ExpectTheProgramGoesOn(*s, "Not enough memory");
    EXPECT_FALSE(fs::exists(issue_.Dir() + "DIAL.TXT"));
}
#endif

namespace {

using bbstest::ChildrenOf;
using bbstest::ProcessState;

// Polls until fn gives a value; nothing after the timeout.
template <typename F>
auto WaitUntil(F fn, int timeoutMs) -> decltype(fn()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto found = fn()) return found;
        if (std::chrono::steady_clock::now() > end) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The program (below the pane's shell) and its module's child, once both
// are there; the child, forked, has the program's name too.
struct ExportProcesses {
    ProcessState program, module;
};
std::optional<ExportProcesses> FindExport(int shell) {
    std::vector<ProcessState> below = ChildrenOf(shell);
    for (std::size_t i = 0; i < below.size(); ++i) {
        const std::vector<ProcessState> children = ChildrenOf(below[i].pid);
        if (below[i].name == "bbsview" && children.size() == 1)
            return ExportProcesses{below[i], children[0]};
        below.insert(below.end(), children.begin(), children.end());
    }
    return std::nullopt;
}

char StateOf(int pid) {
    const std::string stat = bbstest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

class LongModuleExportE2E : public ModuleE2E {
  protected:
    void SetUp() override {
        ModuleE2E::SetUp();
        // A million boards: the shipped text module takes seconds over them.
        const std::string make =
            std::string(BBSVIEW_MKISSUE) + " --synthetic 1000000 " + issue_.Dir() + " >/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        ASSERT_TRUE(bbstest::WriteFile(Dial(), kEarlier));
        UseModule(fs::path(BBSVIEW_MODULE_DIR) / "dialtxt.bin");
    }
    std::string Dial() const { return issue_.Dir() + "DIAL.TXT"; }
    // No temporary file stayed beside the output.
    void ExpectNoTemporaryFile() {
        for (const auto& e : fs::directory_iterator(issue_.Dir()))
            EXPECT_NE(e.path().filename().string().rfind(".DIAL.TXT.", 0), 0u) << e.path();
    }
    // Export/Other over the whole table, the dialog's defaults, from the
    // welcome box on.
    void StartExport(TmuxSession& s) {
        ASSERT_TRUE(s.WaitFor("Welcome!", 10000)) << s.Screen();
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitGone("Welcome!"));
        s.Keys("M-e");
        ASSERT_TRUE(s.WaitFor("CSV Format")) << s.Screen();
        s.Keys("o");
        ASSERT_TRUE(s.WaitFor("Choose Option", 60000)) << s.Screen();
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitFor("Dialling Info")) << s.Screen();
        s.Keys("Enter");
    }
    static constexpr const char* kEarlier = "an earlier dialling directory\r\n";
};

}  // namespace

// The module would finish while "Stop the export?" is up: it waits instead,
// and Yes keeps the earlier file.
TEST_F(LongModuleExportE2E, YesKeepsTheEarlierFileWhileTheModuleWaits) {
    TmuxSession s(issue_.Program(), issue_.Dir());
    StartExport(s);
    // Read when the export's box first shows, long before a million boards.
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitFor("Stop the export?", 60000)) << s.Screen();
    const std::optional<ExportProcesses> run = FindExport(std::stoi(s.PanePid()));
    ASSERT_TRUE(run);
    // Long past the seconds the whole run takes when it goes on; 'X' once
    // it is gone.
    const char rests = WaitUntil(
        [&]() -> char {
            const char state = StateOf(run->module.pid);
            if (state == 'T' || state == 'Z') return state;
            return state == 0 ? 'X' : 0;
        },
        30000);
    EXPECT_EQ(rests, 'T');  // stopped, neither finished nor running
    s.Keys("Enter");        // Yes
    ASSERT_TRUE(s.WaitFor("Export stopped: DIAL.TXT unchanged", 10000)) << s.Screen();
    s.Keys("Enter");
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(bbstest::ReadFile(Dial()), kEarlier);
    ExpectNoTemporaryFile();
}

// Under the sanitizers the module's child, a fork of the program, starts with
// the program's resident memory, which the sanitizers multiply, and meets the
// module's memory bound before the export completes ("Module out of memory");
// only the plain build runs these two.
#if !defined(__SANITIZE_ADDRESS__)
// Ctrl-Z, and a SIGTSTP from elsewhere, suspend the module's child with the
// program; fg resumes both and the export completes.
TEST_F(LongModuleExportE2E, CtrlZSuspendsTheModuleWithTheProgram) {
    TmuxSession s("PS1='sh> ' sh -i", issue_.Dir());
    ASSERT_TRUE(s.WaitFor("sh>")) << s.Screen();
    s.Literal("./bbsview");
    s.Keys("Enter");
    StartExport(s);
    ASSERT_TRUE(s.WaitFor("Boards done:", 60000)) << s.Screen();
    const std::optional<ExportProcesses> run = WaitUntil(
        [&] { return FindExport(std::stoi(s.PanePid())); }, 10000);
    ASSERT_TRUE(run);

    for (const char* how : {"Ctrl-Z", "SIGTSTP"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "Ctrl-Z")
            s.Keys("C-z");
        else
            ::kill(run->program.pid, SIGTSTP);
        ASSERT_TRUE(s.WaitFor("Stopped")) << s.Screen();
        EXPECT_EQ(StateOf(run->program.pid), 'T');
        // The child stops a moment after the program asked it to.
        EXPECT_EQ(WaitUntil([&] { return StateOf(run->module.pid) == 'T'; }, 2000), true);
        // And stays stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(StateOf(run->module.pid), 'T');
        // A clean screen, so that the next "Stopped" is a new one.
        s.Literal("printf '\\033[H\\033[2J'; fg");
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitFor("Boards done:", 10000)) << s.Screen();
        ASSERT_TRUE(s.WaitGone("Stopped")) << s.Screen();
    }
    ASSERT_TRUE(s.WaitFor("DIAL.TXT was created", 120000)) << s.Screen();
    s.Keys("Enter");
    s.Keys("M-x");
    ASSERT_TRUE(s.WaitFor("sh>")) << s.Screen();
    const std::string dial = bbstest::ReadFile(Dial());
    EXPECT_NE(dial, kEarlier);
    EXPECT_GT(dial.size(), 1000000u);
    ExpectNoTemporaryFile();
}

// From the shell the same: Ctrl-Z stops the program and the module's child,
// fg resumes both, and the export completes.
TEST_F(LongModuleExportE2E, CtrlZSuspendsTheModuleOfAShellExport) {
    TmuxSession s("PS1='sh> ' sh -i", issue_.Dir());
    ASSERT_TRUE(s.WaitFor("sh>")) << s.Screen();
    // Alone on its line: the shell runs what follows a stopped command at once.
    s.Literal("./bbsview --module dialtxt.bin -o DIAL.TXT .");
    s.Keys("Enter");
    const std::optional<ExportProcesses> run = WaitUntil(
        [&] { return FindExport(std::stoi(s.PanePid())); }, 60000);
    ASSERT_TRUE(run);
    s.Keys("C-z");
    ASSERT_TRUE(s.WaitFor("Stopped")) << s.Screen();
    EXPECT_EQ(StateOf(run->program.pid), 'T');
    EXPECT_EQ(WaitUntil([&] { return StateOf(run->module.pid) == 'T'; }, 2000), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(StateOf(run->module.pid), 'T');
    s.Literal("fg");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("bbsview: DIAL.TXT was created", 120000)) << s.Screen();
    // The exit status, in words the command line does not hold.
    s.Literal("echo \"code=$(($? + 100))\"");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("code=1")) << s.Screen();
    EXPECT_NE(s.Screen().find("code=100"), std::string::npos) << s.Screen();
    EXPECT_GT(bbstest::ReadFile(Dial()).size(), 1000000u);
    ExpectNoTemporaryFile();
}
#endif

// The command line says what the screen says of a module's run, and exits 0
// only when the module wrote its file.
TEST_F(ModuleE2E, TheShellTellsAModulesRunAsTheScreenDoes) {
    ASSERT_TRUE(bbstest::WriteFile(issue_.Dir() + "OUT.TXT", "earlier"));
    const struct {
        const char* module;
        const char* output;
        int code;
        std::string told;
    } cases[] = {
        {"record", "OUT.TXT", 0, "OUT.TXT was created"},
        {"append", "OUT.TXT", 0, "OUT.TXT was changed"},
        {"untouched", "OUT.TXT", 1, "Module wrote nothing: OUT.TXT unchanged"},
        {"loop", "OUT.TXT", 1, "Module call too long: OUT.TXT unchanged"},
        {"record", "/dev/null", 1, "Not a plain file: /dev/null unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const bbstest::ProgramRun run = bbstest::RunProgram(
            issue_.Program(), {"--module", TestModule(c.module).string(), "-o", c.output, "."},
            issue_.Dir());
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, "bbsview: " + c.told + "\n");
    }
}
