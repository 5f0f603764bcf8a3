// Export/Other on the headless screen: the module picker, the "Dialling Info"
// dialog, a run of a shipped module, and hostile modules.
#include "app/module_export.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "app/export_scope.h"
#include "app_fixture.h"
#include "export/export.h"
#include "model/commands.h"

using apptest::Board;
using apptest::IssueTest;

namespace fs = std::filesystem;

namespace {

class ModuleExportTest : public IssueTest {
  protected:
    // Export/Other as the screen runs it.
    TExportOptions ThroughModule() {
        TExportOptions options;
        options.Module = [this](TBoardView boards, const TIssue& issue) {
            return ExportThroughModule(*app_, boards, issue);
        };
        return options;
    }
    void SetUp() override {
        IssueTest::SetUp();
        WriteAreas({{{"011", "Johannesburg", "Gauteng", ""}}});
        WriteBoards({Board("Zulu Board", "011"), Board("Alpha Board", "012")});
        WriteControl("9", "1994");
        MakeApp();
    }
    void AddShippedModules() {
        for (const auto& entry : fs::directory_iterator(BBSVIEW_MODULE_DIR))
            if (entry.path().extension() == ".bin")
                fs::copy_file(entry.path(), data_ + entry.path().filename().string());
    }
    TBoardList Boards() {
        TBoardList list;
        for (const char* name : {"Alpha Board", "Zulu Board"}) {
            auto b = std::make_unique<TBbsRecord>();
            b->NAME = name;
            b->NUMBER = "(011) 555-0100";
            list.push_back(std::move(b));
        }
        return list;
    }
};

}  // namespace

TEST_F(ModuleExportTest, WithoutModulesNothingIsShown) {
    hb_->Key(ui::Key::Enter);
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule()));
    EXPECT_EQ(hb_->Remaining(), 1u);  // no dialog took the key
}

TEST_F(ModuleExportTest, PickerAndDialogShowTheModulesAndTheDefaults) {
    AddShippedModules();
    const std::vector<TModuleItem> modules = ListModules(data_);
    ASSERT_GE(modules.size(), 2u);
    std::optional<TModuleImage> first = LoadModule(data_, modules[0].FileName);
    ASSERT_TRUE(first.has_value());

    std::string picker, dialog;
    // Picker at (5, 5, 41, 15) on the desktop; its list at (2, 2, 20, 8).
    hb_->Then([&] { picker = hb_->Text(ui::Rect(5, 6, 41, 16)); });
    hb_->Key(ui::Key::Enter);
    // "Dialling Info" at (5, 2, 47, 22).
    hb_->Then([&] { dialog = hb_->Text(ui::Rect(5, 3, 47, 23)); });
    hb_->Key(ui::Key::Esc);
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule()));

    EXPECT_NE(picker.find("Choose Option"), std::string::npos) << picker;
    for (const TModuleItem& m : modules)
        EXPECT_NE(picker.find(m.Description), std::string::npos) << m.Description;
    EXPECT_LT(picker.find(modules[0].Description), picker.find(modules[1].Description));
    EXPECT_NE(dialog.find("Dialling Info"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("(•)   9600"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("(•) Zmodem"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("011"), std::string::npos);
    EXPECT_NE(dialog.find(first->OutputPath()), std::string::npos) << dialog;
    // Cancelled: nothing was written.
    EXPECT_FALSE(fs::exists(work_ + first->OutputPath()));
}

// The modules installed with the program join the issue's own in the picker,
// after them; the issue's module of a shipped one's name stands in for it.
TEST_F(ModuleExportTest, PickerListsTheIssuesModulesThenTheInstalledOnes) {
    const TIssue withShipped(data_, std::string(BBSVIEW_MODULE_DIR) + "/");
    fs::copy_file(std::string(TEST_MODULE_DIR) + "nicedial.bin", data_ + "DIALCSV.bin");
    const std::vector<TModuleItem> shipped = ListModules(withShipped.ShippedModuleDir());
    ASSERT_EQ(shipped.size(), 2u);
    const TModuleItem& text = shipped[0].FileName == "dialtxt.bin" ? shipped[0] : shipped[1];
    const TModuleItem& csv = shipped[0].FileName == "dialtxt.bin" ? shipped[1] : shipped[0];

    std::string picker, dialog;
    hb_->Then([&] { picker = hb_->Text(ui::Rect(5, 6, 41, 16)); });
    hb_->Key(ui::Key::Down).Key(ui::Key::Enter);  // the second: the shipped text module
    hb_->Then([&] { dialog = hb_->Text(ui::Rect(5, 3, 47, 23)); });
    hb_->Key(ui::Key::Esc);
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), withShipped, ThroughModule()));

    const std::size_t own = picker.find("Nice dial list");
    ASSERT_NE(own, std::string::npos) << picker;
    EXPECT_LT(own, picker.find(text.Description)) << picker;
    EXPECT_EQ(picker.find(csv.Description), std::string::npos) << picker;
    // The chosen module was loaded from the installed folder.
    EXPECT_NE(dialog.find(LoadModule(text.Dir, text.FileName)->OutputPath()), std::string::npos)
        << dialog;
}

TEST_F(ModuleExportTest, AcceptedDialogRunsTheModuleAndReportsThePathAsStored) {
    AddShippedModules();
    // A typed path of 64 characters keeps the 63 the module's header holds.
    const std::string typed = std::string(60, 'p') + ".out";
    hb_->Key(ui::Key::Enter);  // the first module
    // From the dialling code (inserted last, so focused) on to the speeds,
    // the protocols and the path, whose text the typing replaces.
    for (int i = 0; i < 3; ++i) hb_->Key(ui::Key::Tab);
    hb_->Type(typed);
    hb_->Key(ui::Key::Enter);
    const std::optional<TExportOutcome> outcome =
        ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, typed.substr(0, 63));
    EXPECT_TRUE(fs::exists(work_ + typed.substr(0, 63)));
    EXPECT_FALSE(fs::exists(work_ + typed));
}

TEST_F(ModuleExportTest, WholeTableThroughTheScopeRuleIsReported) {
    AddShippedModules();
    const std::vector<TModuleItem> modules = ListModules(data_);
    ASSERT_FALSE(modules.empty());
    const std::string path = LoadModule(data_, modules[0].FileName)->OutputPath();
    std::string box;
    hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);
    hb_->Then([&] { box = hb_->Text(ui::Rect(10, 9, 50, 16)); });
    hb_->Key(ui::Key::Enter);
    ExportScopeRule(app_->Context(), TExportFormat::Module);
    EXPECT_NE(box.find(path + " was created"), std::string::npos) << box;
    EXPECT_TRUE(fs::exists(work_ + path));
}

namespace {

// Bytes and modification time (in nanoseconds) of every file in a directory.
std::map<std::string, std::pair<std::string, int64_t>> Snapshot(const std::string& dir) {
    std::map<std::string, std::pair<std::string, int64_t>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes = bbstest::ReadFile(entry.path().string());
        struct stat st {};
        stat(entry.path().c_str(), &st);
        files[entry.path().filename()] = {bytes,
                                          st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

class HostileModuleTest : public ModuleExportTest {
  protected:
    // Makes it the only module of the issue, and notes the issue's files.
    void UseTestModule(const std::string& name) {
        module_ = data_ + name + ".bin";
        fs::copy_file(TEST_MODULE_DIR + name + ".bin", module_);
        before_ = Snapshot(data_);
    }
    // Not a byte of the issue changed, nor a modification time; the module
    // goes again.
    void ExpectIssueUnchanged() {
        EXPECT_EQ(Snapshot(data_), before_);
        fs::remove(module_);
    }
    std::string module_;
    std::map<std::string, std::pair<std::string, int64_t>> before_;
};

}  // namespace

// Running a module that loops for minutes: past a moment the progress shows,
// Esc asks, Yes ends the child at once, and the export is stopped.
TEST_F(HostileModuleTest, EscStopsAModuleThatRunsForMinutes) {
    for (const char* name : {"slow", "codestore", "selfmod"}) {
        SCOPED_TRACE(name);
        UseTestModule(name);
        std::string screen;
        std::chrono::steady_clock::time_point asked;
        hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);  // the module, then the defaults
        hb_->Key(ui::Key::Esc);
        hb_->Then([&] {
            screen = hb_->Text();
            asked = std::chrono::steady_clock::now();
        });
        hb_->Key(ui::Key::Enter);  // Yes
        const auto start = std::chrono::steady_clock::now();
        const std::optional<TExportOutcome> outcome =
            ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule());
        ASSERT_TRUE(outcome);
        const auto end = std::chrono::steady_clock::now();
        EXPECT_EQ(OutcomeText(*outcome), "Export stopped: OUT.TXT unchanged");
        EXPECT_EQ(outcome->End, TExportEnd::Stopped);
        EXPECT_NE(screen.find("Boards done: 0 of 2"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Stop the export?"), std::string::npos) << screen;
        EXPECT_GE(asked - start, std::chrono::milliseconds(250));  // a moment first
        EXPECT_LT(end - asked, std::chrono::seconds(1));
        EXPECT_EQ(hb_->Remaining(), 0u);
        ExpectIssueUnchanged();
        fs::remove(work_ + "OUT.TXT");
    }
}

namespace {

// The state letter of every child of this process ('R', 'S', 'T', 'Z', ...).
std::vector<char> ChildStates() {
    std::vector<char> states;
    for (const bbstest::ProcessState& p : bbstest::ChildrenOf(::getpid())) states.push_back(p.state);
    return states;
}

// Waits until the one child is stopped or has ended, at most the time given;
// its state then ('T', 'Z'), or 0 when there was none.
char WaitUntilTheChildRests(std::chrono::seconds most) {
    const auto end = std::chrono::steady_clock::now() + most;
    char state = 0;
    do {
        const std::vector<char> states = ChildStates();
        state = states.size() == 1 ? states[0] : 0;
        if (state == 'T' || state == 'Z') return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return state;
}

}  // namespace

// The question is up while the module could finish: it waits for the answer,
// and Yes keeps the earlier file whatever the module would have done.
TEST_F(HostileModuleTest, YesKeepsTheEarlierFileThoughTheModuleCouldHaveFinished) {
    UseTestModule("slow");  // two boards, seconds a call
    bbstest::WriteFile(work_ + "OUT.TXT", "earlier");
    char state = 0;
    std::string screen;
    hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);
    hb_->Key(ui::Key::Esc);
    hb_->Then([&] {
        screen = hb_->Text();
        // Long past the time the run takes when it is let go on.
        state = WaitUntilTheChildRests(std::chrono::seconds(30));
    });
    hb_->Key(ui::Key::Enter);  // Yes
    const std::optional<TExportOutcome> outcome =
        ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule());
    ASSERT_TRUE(outcome);
    EXPECT_NE(screen.find("Stop the export?"), std::string::npos) << screen;
    EXPECT_EQ(state, 'T');  // stopped, not finished
    EXPECT_EQ(OutcomeText(*outcome), "Export stopped: OUT.TXT unchanged");
    EXPECT_EQ(bbstest::ReadFile(work_ + "OUT.TXT"), "earlier");
    EXPECT_EQ(ChildStates(), std::vector<char>{});
    ExpectIssueUnchanged();
}

// The translator gives up on FF E8 by aborting its process: only the child.
TEST_F(HostileModuleTest, AModuleThatCrashesTheEmulatorFailsTheExport) {
    UseTestModule("ffe8");
    hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);
    const std::optional<TExportOutcome> outcome =
        ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(OutcomeText(*outcome), "Emulator crashed: OUT.TXT unchanged");
    EXPECT_FALSE(fs::exists(work_ + "OUT.TXT"));
    ExpectIssueUnchanged();
}

// The "Output Path" input line of the dialog, as the screen shows it: a
// blank, then the text, padded to the line's 30 cells.
ui::Rect OutputPathLine() {
    return ui::Rect(10, 20, 40, 21);
}
std::string ShownPath(const std::string& path) {
    return " " + path + std::string(29 - path.size(), ' ');
}

// Paths the run does not start with: the Error box says why.
TEST_F(HostileModuleTest, PathsThatCannotBeWrittenAreRefusedWithTheReason) {
    const struct {
        const char* module;
        bool inDataDir;  // the current directory is the data directory
        std::string shownPath, error;
    } cases[] = {
        // "Nice dial list", default path bbs.dbf: Enter on the defaults.
        {"nicedial", true, "bbs.dbf", kIssueFileError},
        // A length byte of 0: nothing to write to.
        {"nopath", false, "", kEmptyPathError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        UseTestModule(c.module);
        if (c.inDataDir) fs::current_path(data_);
        std::string shown, box;
        hb_->Key(ui::Key::Enter);
        hb_->Then([&] { shown = hb_->Text(OutputPathLine()); });
        hb_->Key(ui::Key::Enter);
        hb_->Then([&] { box = hb_->Text(ui::Rect(10, 9, 52, 16)); });
        hb_->Key(ui::Key::Enter);
        EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule()));
        fs::current_path(work_);
        EXPECT_EQ(shown, ShownPath(c.shownPath));
        EXPECT_NE(box.find("Error"), std::string::npos) << box;
        EXPECT_NE(box.find(c.error), std::string::npos) << box;
        ExpectIssueUnchanged();
    }
}

// A length byte of 255: the dialog shows the name and nothing after it.
TEST_F(HostileModuleTest, AnOverlongPathLengthShowsTheNameOnly) {
    UseTestModule("len255");
    std::string shown;
    hb_->Key(ui::Key::Enter);
    hb_->Then([&] { shown = hb_->Text(OutputPathLine()); });
    hb_->Key(ui::Key::Enter);
    const std::optional<TExportOutcome> outcome =
        ExportList(TExportFormat::Module, Boards(), issue_, ThroughModule());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(shown, ShownPath("OUT.TXT"));
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "OUT.TXT");
    EXPECT_TRUE(fs::exists(work_ + "OUT.TXT"));
    ExpectIssueUnchanged();
}

namespace {

// A run of a test module straight through the guarded writer, as the screen
// and the command line make it, and the text both of them show.
struct TToldRun {
    TModuleExportOutcome outcome;
    std::string text;
};
TToldRun RunAndTell(const std::string& name, const TBoardList& boards, const std::string& target,
                    const TIssue& issue, const TModuleProcessLimits& limits = {}) {
    std::optional<TModuleImage> module = LoadModule(TEST_MODULE_DIR, name + ".bin");
    EXPECT_TRUE(module) << name;
    if (!module) return {};
    TDiallingInfoRec info = DefaultDiallingInfo(*module);
    info.OutputPath = target;
    TToldRun run;
    run.outcome = RunGuardedModule(*module, std::string(TEST_MODULE_DIR) + name + ".bin", boards,
                                   info, target,
                                   issue, [](std::size_t) { return true; }, limits);
    run.text = OutcomeText(ModuleExportOutcome(run.outcome, target));
    return run;
}

// The names in a folder, and a file's bytes and modification time.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
std::pair<std::string, int64_t> Contents(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {"(none)", 0};
    return {bbstest::ReadFile(path), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

// The earlier file, its bytes rewritten without a new name (so that a full
// tmpfs takes them) and dated an hour back, so that any write shows.
void PutEarlier(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, "earlier", 7), 7);
    const timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::futimens(fd, past), 0);
    ::close(fd);
}

class ModuleOutputTest : public ModuleExportTest {
  protected:
    void TearDown() override {
        if (mounted_) ::umount2(mounted_->c_str(), MNT_DETACH);
        ModuleExportTest::TearDown();
    }

    // What a module does to the file at its output path, in the folder:
    // created, changed from the earlier bytes, or left alone, and told so;
    // nothing else in the folder comes or goes.
    void ExpectTheOutputAsTheModuleLeftIt(const std::string& dir, bool alsoWithoutEarlier) {
        const std::string path = dir + "OUT.TXT";
        const TBoardList boards = Boards();
        enum Left { Earlier, None, Blocks, EarlierAndBlocks };
        const struct {
            const char* module;
            bool earlier;  // a file stands at the name before the run
            std::string told;
            Left left;
        } cases[] = {
            {"untouched", true, "Module wrote nothing: " + path + " unchanged", Earlier},
            {"openonly", true, "Module wrote nothing: " + path + " unchanged", Earlier},
            {"append", true, path + " was changed", EarlierAndBlocks},
            {"record", true, path + " was created", Blocks},
            {"untouched", false, "Module wrote nothing: " + path + " unchanged", None},
            // DOS finds no file to open: the module answers 1.
            {"append", false, path + " could not be created", None},
        };
        for (const auto& c : cases) {
            if (!c.earlier && !alsoWithoutEarlier) continue;
            SCOPED_TRACE(std::string(c.module) + (c.earlier ? " over an earlier file" : ""));
            if (c.earlier)
                PutEarlier(path);
            else
                fs::remove(path);
            const auto before = Contents(path);
            const std::vector<std::string> names = Names(dir);

            EXPECT_EQ(RunAndTell(c.module, boards, path, issue_).text, c.told);
            const auto after = Contents(path);
            EXPECT_EQ(Names(dir), names);
            switch (c.left) {
                case Earlier:
                    EXPECT_EQ(after, before);  // not a byte, nor the time
                    break;
                case None:
                    EXPECT_FALSE(fs::exists(path));
                    break;
                case Blocks:
                case EarlierAndBlocks: {
                    // The two boards' blocks and the finishing call's.
                    const std::string head = c.left == Blocks ? "" : "earlier";
                    ASSERT_EQ(after.first.size(), head.size() + 3 * kModuleCallRecSize);
                    EXPECT_EQ(after.first.substr(0, head.size()), head);
                    EXPECT_EQ(after.first.substr(after.first.size() - kModuleCallRecSize, 2),
                              "\xFF\xFF");
                    break;
                }
            }
        }
    }

    std::optional<std::string> mounted_;
};

}  // namespace

TEST_F(ModuleOutputTest, OnAnOrdinaryFolder) {
    ExpectTheOutputAsTheModuleLeftIt(work_, true);
}

// No temporary file can be made there: the earlier file is written in place,
// and only by the module.
TEST_F(ModuleOutputTest, OnATmpfsWithoutFreeInodes) {
    const std::string dir = work_ + "full/";
    fs::create_directory(dir);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "nr_inodes=8,size=1m") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
    mounted_ = dir;
    PutEarlier(dir + "OUT.TXT");
    for (int i = 0; i < 100; ++i)
        if (!bbstest::WriteFile(dir + "fill" + std::to_string(i), "")) break;
    // The guarded writer cannot make its temporary file.
    ASSERT_LT(::open((dir + "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), 0);
    ASSERT_EQ(errno, ENOSPC);
    ExpectTheOutputAsTheModuleLeftIt(dir, false);
}

namespace {

TModuleProcessLimits Limits(uint32_t cpuSeconds, uint64_t residentGrowth) {
    TModuleProcessLimits limits;
    limits.CpuSeconds = cpuSeconds;
    limits.CpuMicrosecondsPerBoard = 0;
    limits.ResidentGrowth = residentGrowth;
    return limits;
}

}  // namespace

// Every way a module's run can be stopped is named, before the name of the
// file, which stays as it was.
TEST_F(ModuleExportTest, EachLimitThatStopsAModuleIsNamed) {
    const std::string path = work_ + "OUT.TXT";
    // Under AddressSanitizer the emulator's memory stays in quarantine: the
    // CPU case alone gets a bound it cannot reach.
    const TModuleProcessLimits cpu = Limits(1, uint64_t{1} << 40);
    const TModuleProcessLimits memory = Limits(60, uint64_t{32} << 20);
    const struct {
        const char* module;
        TModuleProcessLimits limits;
        std::string target, told;
    } cases[] = {
        {"selfmod", memory, path, "Module out of memory: " + path + " unchanged"},
        {"slow", cpu, path, "Module out of time: " + path + " unchanged"},
        {"loop", {}, path, "Module call too long: " + path + " unchanged"},
        {"flood", {}, path, "Module over 64 MB: " + path + " unchanged"},
        {"record", {}, "/dev/null", "Not a plain file: /dev/null unchanged"},
        {"divide", {}, path, "Module hit INT 00h: " + path + " unchanged"},
        {"badop", {}, path, "Module hit INT 06h: " + path + " unchanged"},
        {"video", {}, path, "Module hit INT 10h: " + path + " unchanged"},
        {"terminate", {}, path, "Module ended itself: " + path + " unchanged"},
        {"chatter", {}, path, "Too many DOS calls: " + path + " unchanged"},
        {"far", {}, path, "Emulator failed: " + path + " unchanged"},
        {"ffe8", {}, path, "Emulator crashed: " + path + " unchanged"},
        // The module's own answer of failure: nothing more to say.
        {"fail1", {}, path, path + " could not be created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        PutEarlier(path);
        const auto before = Contents(path);
        const TToldRun run = RunAndTell(c.module, Boards(), c.target, issue_, c.limits);
        EXPECT_EQ(run.text, c.told);
        EXPECT_EQ(Contents(path), before);
        EXPECT_EQ(Names(work_), std::vector<std::string>{"OUT.TXT"});
    }
}
