// Export/Other on the headless screen: the module picker, the "Dialling Info"
// dialog, a run of a shipped module, and hostile modules.
#include "app/module_export.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "app/export_scope.h"
#include "app_fixture.h"
#include "export/export.h"
#include "model/commands.h"

using apptest::Board;
using apptest::IssueTest;

namespace fs = std::filesystem;

namespace {

// Export/Other as the screen runs it.
const TExportOptions kThroughModule{.Target = {}, .Progress = {}, .Module = &ExportThroughModule};

class ModuleExportTest : public IssueTest {
  protected:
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
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule));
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
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule));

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
    EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), withShipped, kThroughModule));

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
    const std::optional<TExportOutcome> outcome = ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule);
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
// Esc asks, Yes ends the child at once, and the export failed.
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
        const std::optional<TExportOutcome> outcome = ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule);
        ASSERT_TRUE(outcome);
        const auto end = std::chrono::steady_clock::now();
        EXPECT_EQ(OutcomeText(*outcome), "OUT.TXT could not be created");
        EXPECT_TRUE(outcome->Failed());
        EXPECT_NE(screen.find("Boards done: 0 of 2"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Stop the export?"), std::string::npos) << screen;
        EXPECT_GE(asked - start, std::chrono::milliseconds(250));  // a moment first
        EXPECT_LT(end - asked, std::chrono::seconds(1));
        EXPECT_EQ(hb_->Remaining(), 0u);
        ExpectIssueUnchanged();
        fs::remove(work_ + "OUT.TXT");
    }
}

// The translator gives up on FF E8 by aborting its process: only the child.
TEST_F(HostileModuleTest, AModuleThatCrashesTheEmulatorFailsTheExport) {
    UseTestModule("ffe8");
    hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);
    const std::optional<TExportOutcome> outcome = ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(OutcomeText(*outcome), "OUT.TXT could not be created");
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
        EXPECT_FALSE(ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule));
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
    const std::optional<TExportOutcome> outcome = ExportList(TExportFormat::Module, Boards(), issue_, kThroughModule);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(shown, ShownPath("OUT.TXT"));
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "OUT.TXT");
    EXPECT_TRUE(fs::exists(work_ + "OUT.TXT"));
    ExpectIssueUnchanged();
}
