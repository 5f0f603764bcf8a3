// The application shell on the headless screen: message boxes, the welcome
// box, the menu bar, the status lines, the picker and the export scope rule.
#include <map>

#include "app/export_scope.h"
#include "app/scope_rule.h"
#include "app/welcome.h"
#include "app_fixture.h"
#include "export/export.h"
#include "model/bbs_collection.h"
#include "model/commands.h"
#include "support/test_support.h"
#include "ui/menu.h"
#include "ui/window.h"
#include "widgets/help_contexts.h"
#include "widgets/message_box.h"
#include "widgets/picker.h"

using apptest::Board;
using apptest::IssueTest;
using bbstest::ReadFile;

namespace {

// A rectangle given in desktop coordinates, on the screen (the menu bar takes
// the first row).
ui::Rect OnScreen(int l, int t, int r, int b) {
    // Shifts only the rows down by one for the menu bar, so OnScreen(10, 8, 30, 15) is Rect(10, 9,
    // 30, 16). Right and bottom are exclusive, so that rect is 20 columns by 7 rows.
    return ui::Rect(l, t + 1, r, b + 1);
}

// Every test starts from one area and two boards in table order, Zulu then Alpha, so table order
// and name order differ. The control record names September 1994, and a fresh application is built
// over that issue.
class ShellTest : public IssueTest {
  protected:
    // The three tables are written before MakeApp, so the application is built over a complete
    // issue.
    void SetUp() override {
        IssueTest::SetUp();
        WriteAreas({{{"011", "Johannesburg", "Gauteng", "5:7101"}}});
        WriteBoards({Board("Zulu Board", "011", "Zed"), Board("Alpha Board", "011", "Al")});
        WriteControl(" 9", "1994");
        MakeApp();
    }

    // Reads the named screen areas while the script is at this point.
    void Snap(std::map<std::string, ui::Rect> areas) {
        // The areas are read only when the script reaches this step, after Snap has returned. That
        // is why the map is captured by value and not by reference.
        hb_->Then([this, areas] {
            for (const auto& [name, r] : areas) snaps_[name] = hb_->Text(r);
        });
    }
    // Keyed by the names given to Snap. A later snapshot under the same name overwrites the entry,
    // and the entries stay until a test clears them.
    std::map<std::string, std::string> snaps_;
};

}  // namespace

// The box spans columns 10 to len + 14, which is the text plus a border and a space on each side.
// The button starts at 10 + len / 2 - 1. For "BBS.TXT missing. Now!" (21 characters), h is 10, so
// the box is (10, 8, 35, 15) and the button is read from column 19 to 25.
TEST_F(ShellTest, MessageBoxesSitAtColumnTenWithTheButtonCentred) {
    // In the last case the text row shows only these forty characters between the borders.
    const std::string forty(40, 'x');
    struct Case {
        std::string text, title, shown;
    } cases[] = {
        {"VANO-ASC.TXT was created", "Message", "VANO-ASC.TXT was created"},
        {"BBS.TXT missing. Now!", "Error", "BBS.TXT missing. Now!"},
        {forty + " could not be created", "Error", forty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int len = static_cast<int>(c.shown.size());
        const int h = len / 2;
        // Without clearing, a name left over from the previous case could satisfy this case's
        // checks.
        snaps_.clear();
        // The snapshot is queued before Enter, so it is taken while the box is still up. Enter
        // then answers the box.
        Snap({{"box", OnScreen(10, 8, len + 14, 15)},
              {"left", OnScreen(9, 8, 10, 15)},
              {"button", OnScreen(10 + h - 1, 12, 10 + h + 5, 13)},
              {"status", ui::Rect(0, 24, 80, 25)}});
        hb_->Key(ui::Key::Enter);
        if (c.title == "Error")
            ShowErrorBox(*app_, c.text);
        else
            ShowMessageBox(*app_, c.text);
        const std::string& box = snaps_["box"];
        // rfind(..., 0) only matches at position 0, so the corner must be the first character read
        // at column 10.
        EXPECT_EQ(box.rfind("╔", 0), 0u) << box;  // the box begins at column 10
        EXPECT_NE(box.find(" " + c.title + " "), std::string::npos) << box;
        EXPECT_NE(box.find("║ " + c.shown + " ║"), std::string::npos) << box;
        // Column 9 must hold no border, so the box does not start left of column 10.
        EXPECT_EQ(snaps_["left"].find("║"), std::string::npos);
        // Five columns of button and one of shadow.
        EXPECT_EQ(snaps_["button"], " Ok  ▄");
        // Screen row 24 is the status line. While a box is up it shows the dialog's hint, not the
        // desktop's keys.
        EXPECT_NE(snaps_["status"].find("<ESC> to exit, or select button..."), std::string::npos);
    }
}

// The month name is padded to nine characters, as in "May       1995". A month out of range or not
// a number gives "Unknown", a deleted control record gives "Date not known", and " 9" with its
// leading space still reads as September.
TEST_F(ShellTest, WelcomeBoxShowsTheIssueMonthAndYear) {
    struct Case {
        std::string month, year;
        bool deleted;
        std::string line;
    } cases[] = {
        {" 9", "1994", false, "September 1994"}, {"5", "1995", false, "May       1995"},
        {"13", "1994", false, "Unknown   1994"}, {"x", "1994", false, "Unknown   1994"},
        {"9", "1994", true, "Date not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // control.dbf is rewritten for each case, and WelcomeMonthLine reads it from the issue
        // each time it is called.
        WriteControl(c.month, c.year, c.deleted);
        EXPECT_EQ(WelcomeMonthLine(issue_), c.line);
    }
    // Restores September before the on-screen part, which the last case had replaced with a
    // deleted record.
    WriteControl("9", "1994");
    snaps_.clear();
    Snap({{"title", OnScreen(20, 1, 60, 2)},
          {"month", OnScreen(32, 8, 48, 9)},
          {"ok", OnScreen(37, 19, 43, 20)},
          {"status", ui::Rect(0, 24, 80, 25)}});
    hb_->Key(ui::Key::Enter);
    ShowWelcome(app_->Context());
    EXPECT_NE(snaps_["title"].find(" Welcome! "), std::string::npos);
    // The area is 16 columns wide: the 14 characters of "September 1994" and two blanks.
    EXPECT_EQ(snaps_["month"], "September 1994  ");
    EXPECT_EQ(snaps_["ok"].find("Ok") != std::string::npos, true) << snaps_["ok"];
    // The welcome box keeps the desktop's status line.
    EXPECT_NE(snaps_["status"].find("Alt-X Exit"), std::string::npos);
}

// The replacement application is told that the board table is missing. Enter answers the error
// box, and an empty script afterwards shows that nothing else read a key. The box is 19 columns:
// "BBS.DBF Missing" plus borders and spaces.
TEST_F(ShellTest, MissingTableIsReportedAndTheLoopNeverRuns) {
    MakeApp(TFileError::BbsMissing);
    Snap({{"box", OnScreen(10, 8, 29, 15)}});
    hb_->Key(ui::Key::Enter);
    app_->RunProgram();
    EXPECT_NE(snaps_["box"].find("BBS.DBF Missing"), std::string::npos) << snaps_["box"];
    EXPECT_EQ(hb_->Remaining(), 0u);
}

TEST_F(ShellTest, MenusAndHotKeysReachTheDispatcher) {
    // F10 opens File; Alt-E the Export menu; Alt-X ends the run.
    Snap({});
    // The first Enter goes to the welcome box that RunProgram shows before the menus.
    hb_->Key(ui::Key::Enter);  // closes the welcome box
    hb_->Key(ui::Key::F10);
    // The File menu drops from the menu bar into screen rows 1 to 8 at the left.
    Snap({{"file", ui::Rect(0, 1, 30, 9)}});
    hb_->Key(ui::Key::Esc);
    hb_->Alt('e');
    Snap({{"export", ui::Rect(0, 1, 30, 8)}});
    hb_->Key(ui::Key::Esc);
    // Alt-C reopens the welcome box from its menu hot key, and the following Esc closes it.
    hb_->Alt('c');  // the welcome box again
    Snap({{"welcome", OnScreen(20, 1, 60, 2)}});
    hb_->Key(ui::Key::Esc);
    hb_->Alt('x');
    app_->RunProgram();
    for (const char* item : {"Areas", "Alt-A", "Alpha", "Alt-L", "Special", "Alt-P", "Welcome",
                             "Alt-C", "Exit", "Alt-X"})
        EXPECT_NE(snaps_["file"].find(item), std::string::npos) << item;
    for (const char* item : {"Ascii", "Ansi", "CSV Format", "Bluewave", "Other"})
        EXPECT_NE(snaps_["export"].find(item), std::string::npos) << item;
    EXPECT_NE(snaps_["welcome"].find("Welcome!"), std::string::npos);
    // Alt-X was the last step, so an empty script means the loop ended on it and not earlier.
    EXPECT_EQ(hb_->Remaining(), 0u);  // Alt-X ended the loop, nothing left over
}

TEST_F(ShellTest, StatusLineFollowsTheHelpContext) {
    std::string desktop, dialog;
    // This step runs inside Run with only the desktop shown.
    hb_->Then([&] { desktop = hb_->Row(24); });
    // The nested Then is queued before ExecView blocks, so row 24 is read while the dialog, with
    // its hcDialog context, is in front.
    hb_->Then([&] {
        ui::Dialog d(ui::Rect(5, 5, 30, 10), "Any");
        d.helpCtx = hcDialog;
        hb_->Then([&] { dialog = hb_->Row(24); });
        app_->ExecView(d);
    });
    app_->Run();
    EXPECT_NE(desktop.find("Alt-X Exit  Alt-A Areas  Alt-L Alpha  Alt-P Special"),
              std::string::npos)
        << desktop;
    EXPECT_NE(dialog.find("<ESC> to exit, or select button..."), std::string::npos) << dialog;
}

// F1 (key or status-line item) shows the keys of what is in front; Esc
// closes the window. The status line has room for "F1 Help" on the desktop,
// not in 80 columns beside a board list's six items.
TEST_F(ShellTest, F1ListsTheKeysOfTheFrontWindow) {
    std::string desktopKeys, clickedKeys, listKeys, desktopStatus, listStatus, afterEsc;
    // OnScreen gives screen rows 1 to 23, columns 8 to 71, where the keys window is read.
    const ui::Rect box = OnScreen(8, 0, 72, 23);
    hb_->Then([&] { desktopStatus = hb_->Row(24); });
    hb_->Key(ui::Key::F1).Then([&] { desktopKeys = hb_->Text(box); });
    hb_->Key(ui::Key::Esc).Then([&] { afterEsc = hb_->Text(box); });
    // " F1 Help " is the fifth item, from column 53.
    hb_->Click(56, 24).Then([&] { clickedKeys = hb_->Text(box); });
    // Esc closes the keys window opened by the click, then Alt-L opens the alphabetic board list.
    hb_->Key(ui::Key::Esc).Alt('l').Then([&] { listStatus = hb_->Row(24); });
    hb_->Key(ui::Key::F1).Then([&] { listKeys = hb_->Text(box); });
    hb_->Key(ui::Key::Esc).Alt('x');
    app_->Run();

    EXPECT_NE(desktopStatus.find("Alt-P Special  F1 Help"), std::string::npos) << desktopStatus;
    // With the board list in front, the status line has no room for "F1 Help".
    EXPECT_EQ(listStatus.find("F1 Help"), std::string::npos) << listStatus;
    EXPECT_NE(listStatus.find("Alt-P Special"), std::string::npos) << listStatus;
    EXPECT_NE(desktopKeys.find("Keys"), std::string::npos) << desktopKeys;
    EXPECT_NE(desktopKeys.find("Alt-X, Ctrl-C"), std::string::npos) << desktopKeys;
    EXPECT_EQ(desktopKeys.find("In this board list:"), std::string::npos) << desktopKeys;
    EXPECT_EQ(afterEsc.find("Alt-X, Ctrl-C"), std::string::npos) << afterEsc;
    EXPECT_NE(listKeys.find("In this board list:"), std::string::npos) << listKeys;
    EXPECT_NE(listKeys.find("the board's blurb"), std::string::npos) << listKeys;
    // Clicking the status item must show exactly what the F1 key shows.
    EXPECT_EQ(clickedKeys, desktopKeys);
}

namespace {

class NamesPicker : public TPickListBox {
  public:
    NamesPicker(const ui::Rect& r, std::vector<std::string> names)
        : TPickListBox(r), names_(std::move(names)) {}
    // Returns the name at the given index and ignores the column argument.
    std::string GetText(int item, int) const override { return names_[item]; }

  private:
    std::vector<std::string> names_;
};

}  // namespace

// Alt-O and Alt-C choose the two buttons. The double click at screen row 10 is two rows below the
// list's first row (8), so it picks index 2, "Three". End moves to the last item, also index 2.
// Esc and Cancel give -1.
TEST_F(ShellTest, PickerEndsWithTheChosenIndexOrNothing) {
    const TPickerLayout layout{"Choose Area", ui::Rect(5, 5, 40, 12), ui::Rect(21, 3, 31, 5),
                               ui::Rect(21, 6, 31, 8)};
    // The list at (2, 2, 19, 5) of a dialog at (5, 5): screen x 7, y 8.
    struct Case {
        const char* name;
        std::function<void(ui::HeadlessBackend&)> script;
        int chosen;
    } cases[] = {
        {"Enter on the first item", [](auto& hb) { hb.Key(ui::Key::Enter); }, 0},
        {"Down Down Enter",
         [](auto& hb) { hb.Key(ui::Key::Down).Key(ui::Key::Down).Key(ui::Key::Enter); }, 2},
        {"Space chooses", [](auto& hb) { hb.Key(ui::Key::Down).Char(' '); }, 1},
        {"double click chooses", [](auto& hb) { hb.DoubleClick(8, 10); }, 2},
        {"End then OK button", [](auto& hb) { hb.Key(ui::Key::End).Alt('o'); }, 2},
        {"Esc", [](auto& hb) { hb.Key(ui::Key::Down).Key(ui::Key::Esc); }, -1},
        {"Cancel", [](auto& hb) { hb.Alt('c'); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is queued first because RunPicker runs the dialog modally and plays the
        // queued input.
        c.script(*hb_);
        // A new list is built for each case because RunPicker takes ownership of it.
        auto list = std::make_unique<NamesPicker>(ui::Rect(2, 2, 19, 5),
                                                  std::vector<std::string>{"One", "Two", "Three"});
        EXPECT_EQ(RunPicker(*app_, layout, std::move(list), 3), c.chosen);
    }
}

namespace {

// A front window that records the export commands that reach it.
class Recorder : public ui::Window {
  public:
    // Holds a reference to the caller's vector, so the vector must outlive the window.
    explicit Recorder(std::vector<uint16_t>& seen)
        : ui::Window(ui::Rect(0, 0, 40, 10), "Front", 1), seen_(seen) {}
    // The three scope commands are recorded and cleared, which marks them as handled for the
    // sender. Every other event goes to the base window.
    void HandleEvent(ui::Event& e) override {
        if (e.what == ui::evCommand &&
            (e.command == cmExportSelected || e.command == cmSearchSelected ||
             e.command == cmMergeSelected)) {
            seen_.push_back(e.command);
            ClearEvent(e);
            return;
        }
        ui::Window::HandleEvent(e);
    }

  private:
    std::vector<uint16_t>& seen_;
};

}  // namespace

// No list window is open, so the scope is All and no Verify box is shown. Each CSV line is 105
// bytes, so two boards give 210 bytes in table order.
TEST_F(ShellTest, ExportWithNoWindowWritesTheWholeTableAtOnce) {
    Snap({{"box", OnScreen(10, 8, 42, 15)}});
    hb_->Key(ui::Key::Enter);
    ExportScopeRule(app_->Context(), TExportFormat::Csv);
    EXPECT_NE(snaps_["box"].find("VANO-ASC.CSV was created"), std::string::npos) << snaps_["box"];
    // Table order, duplicates included: Zulu before Alpha.
    const std::string csv = ReadFile(work_ + "VANO-ASC.CSV");
    ASSERT_EQ(csv.size(), 2u * 105u);
    EXPECT_EQ(csv.substr(0, 10), "Zulu Board");
    EXPECT_EQ(csv.substr(105, 11), "Alpha Board");
}

// Enter and S answer Selected, which sends the command to the Recorder. A and Alt-A answer All,
// which writes the file, and their Enter closes the "created" box. Esc does neither.
TEST_F(ShellTest, VerifyBoxChoosesBetweenTheTableAndTheFrontWindow) {
    struct Case {
        const char* name;
        std::function<void(ui::HeadlessBackend&)> answer;
        bool wholeTable;
        bool frontWindow;
    } cases[] = {
        {"Enter answers Selected", [](auto& hb) { hb.Key(ui::Key::Enter); }, false, true},
        {"S answers Selected", [](auto& hb) { hb.Char('s'); }, false, true},
        {"Alt-S answers Selected", [](auto& hb) { hb.Alt('s'); }, false, true},
        {"A answers All", [](auto& hb) { hb.Char('a').Key(ui::Key::Enter); }, true, false},
        {"Alt-A answers All", [](auto& hb) { hb.Alt('a').Key(ui::Key::Enter); }, true, false},
        {"Esc exports nothing", [](auto& hb) { hb.Key(ui::Key::Esc); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes the existence check reflect only this case.
        std::filesystem::remove(work_ + "VANO-ASC.TXT");
        std::vector<uint16_t> seen;
        auto* front = app_->GetDesktop()->Insert(std::make_unique<Recorder>(seen));
        // Counting one open list window is what makes the export ask the Verify question.
        app_->Context().Windows.Open();
        std::string verify;
        hb_->Then([&] { verify = hb_->Text(OnScreen(10, 8, 52, 15)); });
        c.answer(*hb_);
        // The command as the menu sends it, through the dispatcher.
        app_->PutEvent(ui::Event::Command(cmExportAscii));
        hb_->Alt('x');
        app_->Run();
        EXPECT_NE(verify.find("Perform operation on All or Selected ?"), std::string::npos)
            << verify;
        EXPECT_EQ(std::filesystem::exists(work_ + "VANO-ASC.TXT"), c.wholeTable);
        EXPECT_EQ(seen.size(), c.frontWindow ? 1u : 0u);
        // The window is removed and the count closed, so the next case starts again from no
        // window.
        app_->GetDesktop()->Remove(front);
        app_->Context().Windows.Close();
    }
}

// A window in front that knows none of the scope commands: "Selected" exports
// nothing and shows nothing, and a command sent on to it is left unhandled,
// its merge result still the sender's.
TEST_F(ShellTest, AFrontWindowThatIgnoresTheCommandLeavesItWithoutEffect) {
    auto* plain =
        app_->GetDesktop()->Insert(std::make_unique<ui::Window>(ui::Rect(0, 0, 40, 10), "Plain"));
    app_->Context().Windows.Open();
    std::string shown;
    hb_->Key(ui::Key::Enter);  // "Selected" in the Verify box
    // TopView being the application itself means no dialog is in front at this step.
    hb_->Then([&] { shown = app_->TopView() == app_.get() ? "" : "a dialog"; });
    app_->PutEvent(ui::Event::Command(cmExportCsv));
    hb_->Alt('x');
    app_->Run();
    EXPECT_EQ(shown, "");
    EXPECT_FALSE(std::filesystem::exists(work_ + "VANO-ASC.CSV"));

    auto result = std::make_unique<TBbsCollection>();
    // A front window that leaves the command unhandled makes SendToFrontWindow return false.
    EXPECT_FALSE(SendToFrontWindow(*app_, cmSearchSelected, cmSearchKeyword));
    EXPECT_FALSE(SendToFrontWindow(*app_, cmMergeSelected, 0, result.get()));
    app_->GetDesktop()->Remove(plain);

    // The same commands reach a window that takes them, with what they carry.
    std::vector<uint16_t> seen;
    auto* front = app_->GetDesktop()->Insert(std::make_unique<Recorder>(seen));
    // The Recorder clears both commands, so both sends return true and are recorded in order.
    EXPECT_TRUE(SendToFrontWindow(*app_, cmSearchSelected, cmSearchKeyword));
    EXPECT_TRUE(SendToFrontWindow(*app_, cmMergeSelected, 0, result.get()));
    EXPECT_EQ(seen, (std::vector<uint16_t>{cmSearchSelected, cmMergeSelected}));
    app_->GetDesktop()->Remove(front);
    app_->Context().Windows.Close();
}

TEST_F(ShellTest, ScopeIsAllWithoutAQuestionWhileNoListWindowIsOpen) {
    // A static counter lets the captureless lambda count its calls. It is reset here because it
    // keeps its value between runs of the test.
    static int asked;
    asked = 0;
    const TScopeQuestion ask = [](ui::Application&) {
        ++asked;
        return TScopeChoice::Merge;
    };
    TAppContext& context = app_->Context();
    // With no list window open, the answer is All and the question is never asked.
    EXPECT_EQ(ChooseScope(context, ask), TScopeChoice::All);
    EXPECT_EQ(asked, 0);
    context.Windows.Open();
    context.Windows.Open();
    // With two windows open the question is asked once, and its answer, Merge, is returned as
    // given.
    EXPECT_EQ(ChooseScope(context, ask), TScopeChoice::Merge);
    EXPECT_EQ(asked, 1);
    context.Windows.Close();
    // Both Opens are balanced so the fixture's application ends with no window counted.
    context.Windows.Close();
}

TEST_F(ShellTest, ExportFailuresAndEmptyTablesReachTheUser) {
    // A full disk: the export's file is a link to /dev/full.
    std::filesystem::create_symlink("/dev/full", work_ + "VANO-NAM.BW");
    WriteBoards({Board("Alpha Board", "011", "Al", "5:7101/1")});
    Snap({{"full", OnScreen(10, 8, 48, 15)}});
    hb_->Key(ui::Key::Enter);
    ExportScopeRule(app_->Context(), TExportFormat::Bluewave);
    EXPECT_NE(snaps_["full"].find("Error"), std::string::npos);
    EXPECT_NE(snaps_["full"].find("VANO-NAM.BW could not be created"), std::string::npos)
        << snaps_["full"];

    // An empty table gives a message and no file.
    WriteBoards({});
    Snap({{"empty", OnScreen(10, 8, 47, 15)}});
    hb_->Key(ui::Key::Enter);
    ExportScopeRule(app_->Context(), TExportFormat::Ascii);
    EXPECT_NE(snaps_["empty"].find("There are no boards to export"), std::string::npos)
        << snaps_["empty"];
    EXPECT_FALSE(std::filesystem::exists(work_ + "VANO-ASC.TXT"));

    // With bbs.dbf deleted, the export reports that the table could not be opened.
    std::filesystem::remove(data_ + "bbs.dbf");
    Snap({{"missing", OnScreen(10, 8, 45, 15)}});
    hb_->Key(ui::Key::Enter);
    ExportScopeRule(app_->Context(), TExportFormat::Ascii);
    EXPECT_NE(snaps_["missing"].find("BBS.DBF could not be opened"), std::string::npos)
        << snaps_["missing"];
}

TEST_F(ShellTest, SelectedExportWritesTheFrontWindowsListInNameOrder) {
    // The table holds two boards named Zulu Board. The alphabetic list gives one line per name, so
    // the second Zulu row, with sysop "Second Zulu", is not written.
    WriteBoards({Board("Zulu Board", "011", "Zed"), Board("Alpha Board", "011", "Al"),
                 Board("Zulu Board", "011", "Second Zulu")});
    std::string box;
    hb_->Key(ui::Key::Enter);  // the welcome box
    hb_->Alt('l');             // the alphabetic listing
    hb_->Alt('e').Char('c');   // Export / CSV Format
    hb_->Key(ui::Key::Enter);  // "Selected"
    // Read while the "created" message box is up, before the next Enter closes it.
    hb_->Then([&] { box = hb_->Text(OnScreen(10, 8, 42, 15)); });
    hb_->Key(ui::Key::Enter);
    hb_->Alt('x');
    // RunProgram shows the welcome box first, and the first Enter closes it.
    app_->RunProgram();
    EXPECT_NE(box.find("VANO-ASC.CSV was created"), std::string::npos) << box;
    const std::string csv = ReadFile(work_ + "VANO-ASC.CSV");
    ASSERT_EQ(csv.size(), 2u * 105u);  // one line per name
    EXPECT_EQ(csv.substr(0, 11), "Alpha Board");
    EXPECT_EQ(csv.substr(105, 10), "Zulu Board");
    // The sysop starts at column 68: the first Zulu Board of the table.
    EXPECT_EQ(csv.substr(105 + 68, 3), "Zed");
}

TEST_F(ShellTest, ErrorBoxAndWelcomeBoxAsTheyLook) {
    std::string error, welcome;
    // Taken while the error box is shown, before the Enter that answers it. The box is 20 columns
    // wide.
    hb_->Then([&] { error = hb_->Text(OnScreen(10, 8, 30, 15)); });
    hb_->Key(ui::Key::Enter);
    ShowErrorBox(*app_, "BBS.TXT missing.");
    // The welcome box's snapshot covers screen rows 2 to 22, columns 20 to 59.
    hb_->Then([&] { welcome = hb_->Text(OnScreen(20, 1, 60, 22)); });
    hb_->Key(ui::Key::Enter);
    ShowWelcome(app_->Context());
    EXPECT_EQ(error,
              "╔═[■]═ Error ══════╗\n"
              "║                  ║\n"
              "║ BBS.TXT missing. ║\n"
              "║                  ║\n"
              "║       Ok  ▄      ║\n"
              "║       ▀▀▀▀▀      ║\n"
              "╚══════════════════╝");
    EXPECT_EQ(welcome,
              "╔═[■]══════════ Welcome! ══════════════╗\n"
              "║                                      ║\n"
              "║    Tarvel's Verified List of         ║\n"
              "║     ───────────────────────────      ║\n"
              "║           ╓─╖  ╓─╖  ╓──┐             ║\n"
              "║           ╟─╨╖ ╟─╨╖ ╙──╖'s           ║\n"
              "║           ╙──╜ ╙──╜ └──╜             ║\n"
              "║           September 1994             ║\n"
              "║     ───────────────────────────      ║\n"
              "║     A browser for the board list     ║\n"
              "║                                      ║\n"
              "║       Alt-A areas, Alt-L all boards  ║\n"
              "║    Enter: board info, Space: blurb   ║\n"
              "║    F10 opens the menu, Alt-X quits   ║\n"
              "║                                      ║\n"
              "║           Free software, MIT licence ║\n"
              "║             Version 3.2              ║\n"
              "║                                      ║\n"
              "║                 Ok  ▄                ║\n"
              "║                 ▀▀▀▀▀                ║\n"
              "╚══════════════════════════════════════╝");
}
