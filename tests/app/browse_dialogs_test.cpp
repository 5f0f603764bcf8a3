// The "Extra Info" and "Special Info" dialogs and the "Choose Area" picker on
// the headless screen.
#include <string>
#include <vector>

#include "app/area_chooser.h"
#include "app/info_windows.h"
#include "browse_fixture.h"
#include "model/bbs_record.h"
#include "model/commands.h"
#include "widgets/help_contexts.h"

namespace browse {
namespace {

using ui::Key;
using ui::Rect;

// Builds a record whose number, hours, software code "P" and baud code "V3" never vary, so only
// name, sysop and features change the dialog's shape; the cases below expect "P" shown as
// "PCBoard" and "V3" as "CCITT V.32.", and an empty sysop to read "has no listed Sysop".
TBbsRecord MakeBoard(std::string_view name, std::string_view sysop, std::string_view special) {
    TBbsRecord b;
    b.NAME = name;
    b.SYSOP = sysop;
    b.NUMBER = "555";
    b.HOURS = "24 Hours";
    b.SFWARE = "P";
    b.BAUD = "V3";
    b.SPECIAL = special;
    return b;
}

// One expected dialog: `what` also names the instance, so it must be a unique identifier; `texts`
// lists each static text's bounds and string in the order the dialog holds them.
struct InfoCase {
    const char* what;
    TBbsRecord board;
    Rect bounds;
    Rect ok;
    std::vector<std::pair<Rect, std::string>> texts;
};

class InfoDialog : public BrowseTest, public ::testing::WithParamInterface<InfoCase> {};

// Dialog bounds are on the desktop, button and text bounds inside the dialog.
TEST_P(InfoDialog, BoundsTextsAndButton) {
    const InfoCase& c = GetParam();
    DialogParts parts;
    std::string status;
    // The callback is queued before ShowBoardInfo because that call only returns after the dialog
    // closes; it runs while the dialog is the top view, and row 24 is the status line of the
    // 25-row screen.
    hb_->Then([&] {
        parts = Inspect(app_->TopView());
        status = hb_->Row(24);
    });
    ShowBoardInfo(*app_, c.board);
    EXPECT_EQ(parts.title, "Extra Info");
    EXPECT_EQ(parts.bounds, c.bounds);
    EXPECT_EQ(parts.helpCtx, hcDialog);
    EXPECT_EQ(parts.texts, c.texts);
    ASSERT_EQ(parts.buttons.size(), 1u);
    EXPECT_EQ(parts.buttons[0].bounds, c.ok);
    EXPECT_EQ(parts.buttons[0].command, ui::cmOK);
    EXPECT_TRUE(parts.buttons[0].isDefault);
    // Only the first 36 characters of the status line are compared; the rest of the row is not
    // checked.
    EXPECT_EQ(status.substr(0, 36), " <ESC> to exit, or select button... ");
}

// Each text box is two columns wider than its string, and the dialog is seven columns wider than
// its longest line: the plain case's longest line has 29 characters, giving width 36 (columns 5 to
// 41), and the features line has 12 + 18 + 17 = 47, giving 54.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InfoDialog,
    ::testing::Values(
        // No features: 7 lines, row count 7, width 29; two blank rows above Ok.
        InfoCase{"plain",
                 MakeBoard("Tiny", "", ""),
                 Rect(5, 1, 41, 14),
                 Rect(15, 10, 21, 12),
                 {{Rect(2, 1, 28, 2), "Tiny has no listed Sysop"},
                  {Rect(2, 2, 30, 3), "and can be reached at 555."},
                  {Rect(2, 3, 31, 4), "The board is open 24 Hours."},
                  {Rect(2, 5, 32, 6), "The BBS Software is PCBoard,"},
                  {Rect(2, 6, 33, 7), "the modem type is CCITT V.32."}}},
        // Features: the heading is not counted, so one blank row above Ok.
        InfoCase{
            "features",
            MakeBoard("Beacon", "Ivan", "CT"),
            Rect(5, 1, 59, 15),
            Rect(24, 11, 30, 13),
            {{Rect(2, 1, 25, 2), "Beacon is run by Ivan"},
             {Rect(2, 2, 30, 3), "and can be reached at 555."},
             {Rect(2, 3, 31, 4), "The board is open 24 Hours."},
             {Rect(2, 5, 32, 6), "The BBS Software is PCBoard,"},
             {Rect(2, 6, 33, 7), "the modem type is CCITT V.32."},
             {Rect(2, 8, 25, 9), "Other features are :-"},
             {Rect(2, 9, 51, 10), " * Online CD" + std::string(18, ' ') + " * Overseas Tapes"}}},
        // A 76-character first line makes the dialog 83 columns wide: wider
        // than the screen, it is shown from its top-left corner.
        InfoCase{"wide",
                 MakeBoard(std::string(30, 'N'), std::string(35, 'S'), ""),
                 Rect(0, 1, 83, 14),
                 Rect(39, 10, 45, 12),
                 {{Rect(2, 1, 80, 2), std::string(30, 'N') + " is run by " + std::string(35, 'S')},
                  {Rect(2, 2, 30, 3), "and can be reached at 555."},
                  {Rect(2, 3, 31, 4), "The board is open 24 Hours."},
                  {Rect(2, 5, 32, 6), "The BBS Software is PCBoard,"},
                  {Rect(2, 6, 33, 7), "the modem type is CCITT V.32."}}}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return info.param.what; });

// The screen rectangle is the dialog's desktop bounds moved one row down, so the frame's top edge
// is the first row read.
TEST_F(BrowseTest, InfoDialogOnScreen) {
    std::string screen;
    hb_->Then([&] { screen = hb_->Text(Rect(5, 2, 41, 15)); });
    ShowBoardInfo(*app_, MakeBoard("Tiny", "", ""));
    // Seven lines on rows 1 to 7 (two of them empty), two blank rows, then
    // the button centred on W + 4.
    EXPECT_EQ(screen,
              "╔═[■]═══════ Extra Info ═══════════╗\n"
              "║ Tiny has no listed Sysop         ║\n"
              "║ and can be reached at 555.       ║\n"
              "║ The board is open 24 Hours.      ║\n"
              "║                                  ║\n"
              "║ The BBS Software is PCBoard,     ║\n"
              "║ the modem type is CCITT V.32.    ║\n"
              "║                                  ║\n"
              "║                                  ║\n"
              "║                                  ║\n"
              "║               Ok  ▄              ║\n"
              "║               ▀▀▀▀▀              ║\n"
              "╚══════════════════════════════════╝");
}

// `index` is the board's INDEX; `rows` are the five expected lines before padding to 70.
struct BlurbCase {
    const char* what;
    int16_t index;
    std::vector<std::string> rows;
};

class BlurbDialog : public BrowseTest, public ::testing::WithParamInterface<BlurbCase> {};

TEST_P(BlurbDialog, FiveRowsFromTheIndex) {
    const BlurbCase& c = GetParam();
    // Records 0 to 7; record 3 holds only blanks.
    WriteBlurbs({"rec 0", "rec 1", "rec 2", "", "rec 4", "rec 5", "rec 6", "rec 7"});
    TBbsRecord board = MakeBoard("B", "", "");
    // INDEX picks the first of the five consecutive records shown.
    board.INDEX = c.index;
    DialogParts parts;
    hb_->Then([&] { parts = Inspect(app_->TopView()); });
    ShowBoardBlurb(*app_, issue_, board);
    EXPECT_EQ(parts.title, "Special Info");
    EXPECT_EQ(parts.bounds, Rect(2, 5, 76, 16));
    EXPECT_EQ(parts.helpCtx, hcDialog);
    ASSERT_EQ(parts.texts.size(), 5u);
    // Text k sits on dialog row k + 2, rows 2 to 6, each 70 columns wide, and its string is padded
    // to 70 so blank and short records compare exactly.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(parts.texts[k].first, Rect(2, k + 2, 72, k + 3));
        EXPECT_EQ(parts.texts[k].second, FixWidth(c.rows[k], 70)) << k;
    }
    ASSERT_EQ(parts.buttons.size(), 1u);
    // The Ok button is on row 8, one blank row below the last text.
    EXPECT_EQ(parts.buttons[0].bounds, Rect(33, 8, 39, 10));
    EXPECT_TRUE(parts.buttons[0].isDefault);
}

// With eight records, 300 is past the end and every row is blank; -1 is read unsigned as 65535 and
// is past the end too.
INSTANTIATE_TEST_SUITE_P(
    Records, BlurbDialog,
    ::testing::Values(BlurbCase{"index_zero", 0, {"rec 0", "rec 1", "rec 2", "", "rec 4"}},
                      BlurbCase{"blank_record", 2, {"rec 2", "", "rec 4", "rec 5", "rec 6"}},
                      // The file ends after record 7: the rest are blank rows.
                      BlurbCase{"file_ends_early", 6, {"rec 6", "rec 7", "", "", ""}},
                      BlurbCase{"past_the_end", 300, {"", "", "", "", ""}},
                      // INDEX is read as an unsigned word: -1 is record 65535.
                      BlurbCase{"negative_index", -1, {"", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<BlurbCase>& info) { return info.param.what; });

// The file is written as "BBS.TXT" while the fixture's default name is "bbs.txt", so the first
// call shows it is found whatever the case; once it is removed, the second call shows an Error
// dialog instead.
TEST_F(BrowseTest, BlurbFileFoundInAnyCaseAndMissingFileIsAnError) {
    WriteBlurbs({"upper-case name"}, "BBS.TXT");
    TBbsRecord board = MakeBoard("B", "", "");
    std::vector<DialogParts> seen;
    // One callback is queued per call, so `seen` gets exactly one entry from each dialog.
    hb_->Then([&] { seen.push_back(Inspect(app_->TopView())); });
    ShowBoardBlurb(*app_, issue_, board);
    std::filesystem::remove(dir_ + "BBS.TXT");
    hb_->Then([&] { seen.push_back(Inspect(app_->TopView())); });
    ShowBoardBlurb(*app_, issue_, board);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Special Info");
    EXPECT_EQ(seen[0].texts.at(0).second, FixWidth("upper-case name", 70));
    EXPECT_EQ(seen[1].title, "Error");
    ASSERT_FALSE(seen[1].texts.empty());
    EXPECT_EQ(seen[1].texts[0].second, "BBS.TXT missing.");
}

// ---- the area picker ----

class AreaPicker : public BrowseTest {
  protected:
    // The area table has three live areas plus a deleted "012" row; the boards include "Apex"
    // twice in 011 and "Nowhere" in area 014, which the area table does not have.
    void SetUp() override {
        BrowseTest::SetUp();
        WriteAreas({{{"013", "Eastvale", "Eastvale and the Koppies"}},
                    {{"011", "Aldwin Metro", "Aldwin and the Reef towns"}},
                    {{"012", "Gone", "deleted row"}, true},
                    {{"012", "Marrick", "Marrick and Northern Suburbs"}}});
        WriteBoards({BoardRow("Zed", "011"), BoardRow("Apex", "011"), BoardRow("Moon", "012"),
                     BoardRow("Apex", "011"), BoardRow("East", "013"), BoardRow("Nowhere", "014")});
    }
    // Board names of the front list window, in the collection's order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        const TBbsCollection& b = Front()->ListView->Boards;
        for (size_t i = 0; i < b.Count(); ++i) out.push_back(b.At(i).NAME.str());
        return out;
    }
};

// Alt-A opens the picker; the list is read while it is open, then Esc closes it before Run plays
// the script.
TEST_F(AreaPicker, ShowsTheAreasInTableOrder) {
    DialogParts parts;
    std::string list;
    hb_->Alt('a').Then([&] {
        parts = Inspect(app_->TopView());
        list = hb_->Text(Rect(7, 8, 24, 11));
    });
    hb_->Key(Key::Esc);
    Run();
    EXPECT_EQ(parts.title, "Choose Area");
    EXPECT_EQ(parts.bounds, Rect(5, 5, 40, 12));
    ASSERT_EQ(parts.buttons.size(), 2u);
    EXPECT_EQ(parts.buttons[0].bounds, Rect(21, 3, 31, 5));
    EXPECT_EQ(parts.buttons[1].bounds, Rect(21, 6, 31, 8));
    // Table order is kept and the deleted "Gone" row is skipped.
    EXPECT_EQ(list, " Eastvale        \n Aldwin Metro    \n Marrick         ");
    EXPECT_EQ(WindowCount(), 0);  // Esc chose nothing
}

// Each Alt-A reopens the picker: Enter takes the first area, Down then Space the second, a
// double-click at screen (10, 10) the third, and the last pass ends with Esc and opens nothing.
TEST_F(AreaPicker, EnterSpaceAndDoubleClickChooseAnArea) {
    std::vector<std::pair<std::string, std::vector<std::string>>> windows;
    auto record = [&] { windows.emplace_back(Front()->title, Names()); };
    hb_->Alt('a').Key(Key::Enter).Then(record);
    hb_->Alt('a').Key(Key::Down).Char(' ').Then(record);
    hb_->Alt('a').DoubleClick(10, 10).Then(record);  // third row of the list
    hb_->Alt('a').Key(Key::Down).Key(Key::Tab).Key(Key::Tab).Key(Key::Esc);  // cancelled
    Run();
    using Names = std::vector<std::string>;
    // Windows are titled "name - description"; "Apex" comes before "Zed" although it follows it in
    // the table, and "Nowhere" in area 014 is never listed.
    const std::vector<std::pair<std::string, Names>> expected = {
        {"Eastvale - Eastvale and the Koppies", Names{"East"}},
        // "Apex" is in the table twice and shows once.
        {"Aldwin Metro - Aldwin and the Reef towns", Names{"Apex", "Zed"}},
        {"Marrick - Marrick and Northern Suburbs", Names{"Moon"}}};
    EXPECT_EQ(windows, expected);
    EXPECT_EQ(WindowCount(), 3);
}

// Thirty areas with codes "100" to "129" are more than the list can show at once.
TEST_F(AreaPicker, MoreAreasThanTheDesktopHoldsScrollInAListCutToFit) {
    std::vector<DbfRow> rows;
    for (int i = 0; i < 30; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        rows.push_back({{"1" + n, "Area " + n, "Narrative " + n}});
    }
    WriteAreas(rows);
    DialogParts parts;
    std::string lastRows;
    // End moves to the last area, so the rectangle read shows the last two rows of the scrolled
    // list before Enter opens it.
    hb_->Alt('a').Then([&] { parts = Inspect(app_->TopView()); });
    hb_->Key(Key::End).Then([&] { lastRows = hb_->Text(Rect(7, 20, 24, 22)); });
    hb_->Key(Key::Enter);
    Run();
    // 23 desktop lines: 14 areas fit, and the dialog ends at the desktop's edge.
    EXPECT_EQ(parts.bounds, Rect(5, 5, 40, 23));
    EXPECT_EQ(lastRows, " Area 28         \n Area 29         ");
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Front()->title, "Area 29 - Narrative 29");
}

// A table with only deleted rows gives an Error dialog; once the table file is removed, Alt-A
// opens nothing and the top view is no dialog, so Inspect returns an empty title.
TEST_F(AreaPicker, NoLiveAreasIsAnErrorAndAMissingTableIsSilent) {
    WriteAreas({{{"011", "Gone", "deleted"}, true}});
    std::vector<std::string> tops;
    hb_->Alt('a').Then([&] {
        DialogParts p = Inspect(app_->TopView());
        tops.push_back(p.title + ": " + (p.texts.empty() ? "" : p.texts[0].second));
    });
    // The file is removed only after Esc has closed the Error dialog, so the second Alt-A finds no
    // table.
    hb_->Key(Key::Esc).Then([&] { std::filesystem::remove(dir_ + "areas.dbf"); });
    hb_->Alt('a').Then([&] { tops.push_back(Inspect(app_->TopView()).title); });
    Run();
    const std::vector<std::string> expected = {"Error: No areas in AREAS.DBF", ""};
    EXPECT_EQ(tops, expected);
    // Neither attempt opens a list window.
    EXPECT_EQ(WindowCount(), 0);
}

}  // namespace
}  // namespace browse
