// The changes window on the headless screen: its title, lines and markers,
// the "What changed" box, a gone board's blurb, the export of its list and
// the damaged tables told over it.
#include "app/changes_window.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/changes/compare_run.h"
#include "app/changes/what_changed.h"
#include "changes_fixture.h"
#include "model/commands.h"

namespace {

using changestest::Board;
using changestest::ChangesTest;

// May: the earlier issue. June: the later one, with a board of each kind.
class ChangesWindowTest : public ChangesTest {
  protected:
    // Each call writes both issues afresh, so a test that damages a table can call it again to
    // restore them. Against May, June has Echo new, Gamma's number changed, Beta's sysop changed,
    // Zulu's first blurb line changed, Delta gone and Alpha the same. Omega is written as a
    // deleted row, and the title below counts one gone board, so it does not count as gone.
    void SetUp() override {
        ChangesTest::SetUp();
        WriteIssueAt(
            "may94/", "5", "1994",
            {Board("Alpha BBS", "(011) 555-0001"), Board("Beta BBS", "(011) 555-0002", "Bob"),
             Board("Gamma BBS", "(011) 555-0003"),
             Board("Delta BBS", "(011) 555-0004", "Dan", "9pm-6am", "6"),
             Board("Zulu BBS", "(011) 555-0009", "Zed", "24 hours", "1"),
             Board("Omega BBS", "(011) 555-0010", "Old", "24 hours", "0", true)},
            Blurbs({"Zulu: the old line one", "Zulu: line two"}, {"Delta was here"}));
        // June keeps Zulu's columns the same, so Zulu changes only through its blurb. "Not Delta"
        // sits at record 6, the INDEX that gone Delta had in May.
        WriteIssueAt(
            "jun94/", "6", "1994",
            {Board("Alpha BBS", "(011) 555-0001"), Board("Beta BBS", "(011) 555-0002", "Bea"),
             Board("Gamma BBS", "(011) 555-0033"), Board("Echo BBS", "(011) 555-0005", "Eve"),
             Board("Zulu BBS", "(011) 555-0009", "Zed", "24 hours", "1")},
            Blurbs({"Zulu: the new line one", "Zulu: line two"}, {"Not Delta"}));
    }

    // Records 1-5: Zulu's blurb; 6-10: the blurb at index 6.
    static std::vector<std::string> Blurbs(const std::vector<std::string>& zulu,
                                           const std::vector<std::string>& six) {
        // Eleven entries, so records 1 to 10 line up with blurb INDEX values and entry 0 stays
        // empty. Each list must hold five lines or fewer to stay in its own run. For example, zulu
        // {"a","b"} and six {"c"} give r[1]="a", r[2]="b" and r[6]="c", with every other entry
        // empty.
        std::vector<std::string> r(11);
        for (std::size_t i = 0; i < zulu.size(); ++i) r[1 + i] = zulu[i];
        for (std::size_t i = 0; i < six.size(); ++i) r[6 + i] = six[i];
        return r;
    }

    // Compares the two issues with no application. Failure is only an EXPECT, so the returned
    // changes can be null, and callers assert on them.
    std::shared_ptr<const TIssueChanges> Compare() {
        const TCompareResult r = CompareIssues(TIssue(root_ / "may94/"), TIssue(root_ / "jun94/"));
        EXPECT_EQ(r.Error, TCompareError::None);
        return r.Changes;
    }

    // Alt-H, the first entry of the picker (May).
    void OpenChanges() { hb_->Alt('h').Key(ui::Key::Enter); }

    // Null when no window is open or the front window is not a list window.
    TBbsListWindow* Front() const {
        return dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->FrontWindow());
    }
    // Interior columns 1 to 78 of screen row y, with trailing spaces cut, so a blank row compares
    // as "".
    std::string Row(int y) const {
        std::string r = hb_->Text(ui::Rect(1, y, 79, y + 1));
        while (!r.empty() && r.back() == ' ') r.pop_back();
        return r;
    }
};

// The expected list row: the marker, the name padded to 30, a space, the number padded to 16, a
// space and the sysop, with trailing spaces cut. For example, "Echo BBS" (8 characters) gets 22
// spaces. The name must be at most 30 characters and the number at most 16.
std::string Line(char marker, const std::string& name, const std::string& number,
                 const std::string& sysop) {
    std::string l(1, marker);
    l += name + std::string(30 - name.size(), ' ') + " ";
    l += number + std::string(16 - number.size(), ' ') + " " + sysop;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
}

// The rows run in group order: new, moved, changed, gone. Within "changed", Beta comes before
// Zulu. Alpha is unchanged and not listed, so row 7 is blank after five boards.
TEST_F(ChangesWindowTest, TheWindowListsNewMovedChangedGoneWithTheirMarkersUnderTheCounts) {
    MakeApp("jun94/");
    std::vector<std::string> rows;
    OpenChanges();
    hb_->Then([&] {
        for (int y = 2; y < 8; ++y) rows.push_back(Row(y));
    });
    Play();
    TBbsListWindow* w = Front();
    ASSERT_NE(w, nullptr);
    // Only Delta counts as gone here; Omega was deleted in May.
    EXPECT_EQ(w->title, "Since May 1994: 1 new, 1 moved, 2 changed, 1 gone");
    EXPECT_EQ(rows, (std::vector<std::string>{
                        Line('+', "Echo BBS", "(011) 555-0005", "Eve"),
                        Line('>', "Gamma BBS", "(011) 555-0033", "Ann"),
                        Line('~', "Beta BBS", "(011) 555-0002", "Bea"),
                        Line('~', "Zulu BBS", "(011) 555-0009", "Zed"),
                        Line('-', "Delta BBS", "(011) 555-0004", "Dan"),
                        "",
                    }));
    // The changes window joins the same count of open windows as the other list windows.
    EXPECT_EQ(app_->Context().Windows.Count(), 1);
}

TEST_F(ChangesWindowTest, WithoutABbsTxtTheTitleSaysBlurbsWereNotCompared) {
    // With May's blurb file gone, blurbs cannot be compared, so Zulu leaves the changed count.
    ASSERT_EQ(::unlink((root_ / "may94/bbs.txt").c_str()), 0);
    MakeApp("jun94/");
    OpenChanges();
    Play();
    TBbsListWindow* w = Front();
    ASSERT_NE(w, nullptr);
    // Zulu's blurb alone changed: without blurbs it is no change.
    EXPECT_EQ(w->title, "Since May 1994: 1 new, 1 moved, 1 changed, 1 gone (blurbs not compared)");
}

TEST_F(ChangesWindowTest, WhatChangedTellsEachColumnAndBlurbLineOrASentence) {
    const std::shared_ptr<const TIssueChanges> c = Compare();
    ASSERT_TRUE(c);
    // Boards are held in the window's order: Echo, Gamma, Beta, Zulu, Delta. want[i] follows that
    // order.
    ASSERT_EQ(c->Boards.size(), 5u);
    const std::vector<std::vector<std::string>> want = {
        {"New: not in the issue of May 1994."},
        {"Moved: its number changed since May 1994.", "", "NUMBER", "  was (011) 555-0003",
         "  now (011) 555-0033"},
        {"Changed since May 1994.", "", "SYSOP", "  was Bob", "  now Bea"},
        {"Changed since May 1994.", "", "Blurb line 1", "  was Zulu: the old line one",
         "  now Zulu: the new line one"},
        {"Gone: in the issue of May 1994, not in this one."},
    };
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(WhatChangedLines(*c, c->Boards[i]), want[i]) << i;
    // The sentence for a board that is not among the changes.
    EXPECT_EQ(NotListedLines(*c),
              (std::vector<std::string>{"Not among the changes since May 1994."}));
}

TEST_F(ChangesWindowTest, F2OpensTheBoxOfTheCurrentBoard) {
    MakeApp("jun94/");
    browse::DialogParts box;
    std::string text;
    OpenChanges();
    // Two Downs from Echo, the first row, reach Beta.
    hb_->Key(ui::Key::Down).Key(ui::Key::Down).Key(ui::Key::F2);
    Capture(box);
    hb_->Then([&] { text = hb_->Text(); });
    hb_->Key(ui::Key::Esc);
    Play();
    EXPECT_EQ(box.title, "What changed: Beta BBS");
    EXPECT_NE(text.find("Changed since May 1994."), std::string::npos) << text;
    EXPECT_NE(text.find("  was Bob"), std::string::npos) << text;
    EXPECT_NE(text.find("  now Bea"), std::string::npos) << text;
    // Esc closed the box, not the window.
    EXPECT_NE(Front(), nullptr);
}

TEST_F(ChangesWindowTest, ASearchWithinKeepsEachBoardsMarkerGoneOnesIncluded) {
    MakeApp("jun94/");
    std::vector<std::string> rows;
    OpenChanges();
    // Alt-S, then 'k', Down and Enter choose the search within the window's own boards.
    hb_->Alt('s').Char('k').Key(ui::Key::Down).Key(ui::Key::Enter);  // Search Selected
    // "ta" matches only Beta and Delta of the five. The rows keep their '~' and '-' markers, and
    // the second Enter dismisses the count message.
    hb_->Type("ta").Key(ui::Key::Enter).Key(ui::Key::Enter);         // the keyword, the count
    hb_->Then([&] {
        for (int y = 2; y < 5; ++y) rows.push_back(Row(y));
    });
    Play();
    EXPECT_EQ(rows,
              (std::vector<std::string>{Line('~', "Beta BBS", "(011) 555-0002", "Bea"),
                                        Line('-', "Delta BBS", "(011) 555-0004", "Dan"), ""}));
}

// A keyword is looked for in a gone board's own blurb, the earlier issue's,
// not in what the later bbs.txt holds at its INDEX ("Not Delta").
TEST_F(ChangesWindowTest, AKeywordSearchWithinReadsAGoneBoardsBlurbFromTheEarlierIssue) {
    MakeApp("jun94/");
    std::vector<std::string> found;
    browse::DialogParts notFound;
    OpenChanges();
    // The first search finds Delta by its May blurb. The second searches for June's record-6 text,
    // which a gone board must not read, so it reports no records.
    hb_->Alt('s').Char('k').Key(ui::Key::Down).Key(ui::Key::Enter);
    hb_->Type("was here").Key(ui::Key::Enter).Key(ui::Key::Enter);
    hb_->Then([&] {
        for (int y = 2; y < 4; ++y) found.push_back(Row(y));
    });
    hb_->Alt('s').Char('k').Key(ui::Key::Down).Key(ui::Key::Enter);
    hb_->Type("not delta").Key(ui::Key::Enter);
    Capture(notFound);
    // This Enter dismisses the "No records found" box.
    hb_->Key(ui::Key::Enter);
    Play();
    EXPECT_EQ(found, (std::vector<std::string>{Line('-', "Delta BBS", "(011) 555-0004", "Dan"), ""}));
    ASSERT_FALSE(notFound.texts.empty());
    EXPECT_NE(notFound.texts[0].second.find("No records found"), std::string::npos);
}

TEST_F(ChangesWindowTest, AGoneBoardsInformationAndBlurbComeFromTheEarlierIssue) {
    MakeApp("jun94/");
    browse::DialogParts blurb, info;
    OpenChanges();
    // End reaches Delta, the last row, and Space asks for its blurb.
    hb_->Key(ui::Key::End).Char(' ');
    Capture(blurb);
    // Esc closes the blurb, and Enter on the same row opens the information box.
    hb_->Key(ui::Key::Esc).Key(ui::Key::Enter);
    Capture(info);
    hb_->Key(ui::Key::Esc);
    Play();
    EXPECT_EQ(blurb.title, "Special Info");
    ASSERT_FALSE(blurb.texts.empty());
    // Blurb lines are padded to 70 columns: 14 characters plus 56 spaces.
    EXPECT_EQ(blurb.texts[0].second, "Delta was here" + std::string(56, ' '));
    EXPECT_EQ(info.title, "Extra Info");
    ASSERT_GE(info.texts.size(), 3u);
    EXPECT_EQ(info.texts[0].second, "Delta BBS is run by Dan");
    // texts[2] is the hours line. Both it and the sysop come from May's row for Delta.
    EXPECT_EQ(info.texts[2].second, "The board is open 9pm-6am.");
}

TEST_F(ChangesWindowTest, SelectedExportWritesTheWindowsBoardsInItsOrderAndNothingIntoEitherIssue) {
    const std::string work = root_.Sub("work/");
    auto listing = [](const std::string& dir) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            names.insert(e.path().string());
        return names;
    };
    // Snapshots of both issue folders, compared at the end, show the export added nothing to
    // either.
    const auto mayBefore = listing(root_ / "may94"), junBefore = listing(root_ / "jun94");
    const std::string before = std::filesystem::current_path();
    // The CSV is looked for in the working directory, so the test moves there and moves back once
    // the application is destroyed.
    ASSERT_EQ(::chdir(work.c_str()), 0);
    MakeApp("jun94/");
    browse::DialogParts told;
    OpenChanges();
    hb_->Alt('e').Char('c').Key(ui::Key::Enter);  // CSV, "Selected"
    Capture(told);
    hb_->Key(ui::Key::Enter);
    Play();
    app_.reset();
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(told.title, "Message");
    const std::string csv = bbstest::ReadFile(work + "VANO-ASC.CSV");
    std::vector<std::string> names;
    for (const char* n : {"Echo BBS", "Gamma BBS", "Beta BBS", "Zulu BBS", "Delta BBS"})
        names.push_back(n);
    // Each name is searched for from the previous match, which proves the window's order: Echo,
    // Gamma, Beta, Zulu, Delta.
    std::size_t at = 0;
    for (const std::string& n : names) {
        const std::size_t found = csv.find(n, at);
        ASSERT_NE(found, std::string::npos) << n << " in order in\n" << csv;
        at = found;
    }
    // Current values, and the gone board's last ones.
    EXPECT_NE(csv.find("Bea"), std::string::npos);
    // Beta is exported with June's sysop, never May's.
    EXPECT_EQ(csv.find("Bob"), std::string::npos);
    // Delta is absent from June, so "Dan" can only come from its May row.
    EXPECT_NE(csv.find("Dan"), std::string::npos);
    EXPECT_EQ(listing(root_ / "may94"), mayBefore);
    EXPECT_EQ(listing(root_ / "jun94"), junBefore);
}

TEST_F(ChangesWindowTest, ADamagedTableOnEitherSideOpensWhatWasReadAndSaysWhichAndHowMany) {
    // Each pass damages one side: first May, then June.
    for (const bool earlier : {true, false}) {
        const std::string dir = root_ / (earlier ? "may94/" : "jun94/");
        // Cut short so that only two board records can be read.
        ASSERT_TRUE(bbstest::CutTableShort(dir + "bbs.dbf", 2));
        // Replacing app_ destroys the application from the previous pass.
        MakeApp("jun94/");
        browse::DialogParts told;
        OpenChanges();
        Capture(told);
        hb_->Key(ui::Key::Enter);
        Play();
        EXPECT_EQ(told.title, "Error") << earlier;
        ASSERT_EQ(told.texts.size(), 1u) << earlier;
        EXPECT_EQ(told.texts[0].second, DamagedSideText(earlier, 2)) << earlier;
        EXPECT_EQ(DamagedSideText(earlier, 2),
                  earlier ? "Earlier BBS.DBF damaged: 2 read" : "Later BBS.DBF damaged: 2 read");
        // The window still opens over what was read.
        ASSERT_NE(Front(), nullptr) << earlier;
        // Rewrites both issues, so the next pass damages only one table.
        SetUp();  // both issues whole again
    }
}

TEST_F(ChangesWindowTest, TheSameBoardsGiveAMessageAndNoWindow) {
    // Both issues hold the same single board, so the comparison finds nothing.
    WriteIssueAt("copy/", "4", "1994", {Board("Alpha BBS", "(011) 555-0001")});
    WriteIssueAt("one/", "5", "1994", {Board("Alpha BBS", "(011) 555-0001")});
    MakeApp("one/");
    browse::DialogParts told;
    hb_->Alt('h');
    // "copy" (April) after may94 and jun94, both newer.
    hb_->Key(ui::Key::Down).Key(ui::Key::Down).Key(ui::Key::Enter);
    Capture(told);
    hb_->Key(ui::Key::Enter);
    Play();
    EXPECT_EQ(told.title, "Message");
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_EQ(told.texts[0].second, "No changes since April 1994");
    // No list window opens when nothing changed.
    EXPECT_EQ(browse::CascadeWindowsOnDesktop(*app_), 0);
}

}  // namespace
