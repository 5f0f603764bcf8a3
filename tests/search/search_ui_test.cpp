// The search dialogs, the "Search Option" question and its four answers, and
// a list window searching within and merging, on the headless screen.
#include "app/search/search_ui.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../app/browse_fixture.h"
#include "app/info_windows.h"
#include "app/search_scope.h"
#include "model/commands.h"
#include "ui/controls.h"
#include "widgets/cascade_window.h"

namespace browse {
namespace {

using ui::Key;
using ui::Rect;

// The top dialog as a title and its first static text ("" for none).
struct Box {
    std::string title;
    std::string text;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << b.title << ": " << b.text << "}";
}

Box TopBox(ui::View* top) {
    const DialogParts parts = Inspect(top);
    return {parts.title, parts.texts.empty() ? "" : parts.texts[0].second};
}

std::vector<std::string> Names(const TBbsCollection& c) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < c.Count(); ++i) out.push_back(c.At(i).NAME.str());
    return out;
}

template <typename T>
T* Child(ui::View* top, std::size_t i) {
    auto* d = dynamic_cast<ui::Dialog*>(top);
    return d != nullptr && i < d->Count() ? dynamic_cast<T*>(d->At(i)) : nullptr;
}

// "~O~k" (OK, the default) and then "~C~ancel", the dialog's only buttons.
void ExpectOkCancel(const DialogParts& parts, const Rect& ok, const Rect& cancel) {
    ASSERT_EQ(parts.buttons.size(), 2u);
    EXPECT_EQ(parts.buttons[0].bounds, ok);
    EXPECT_EQ(parts.buttons[0].command, ui::cmOK);
    EXPECT_TRUE(parts.buttons[0].isDefault);
    EXPECT_EQ(parts.buttons[1].bounds, cancel);
    EXPECT_EQ(parts.buttons[1].command, ui::cmCancel);
    EXPECT_FALSE(parts.buttons[1].isDefault);
}

class SearchUi : public BrowseTest {
  protected:
    // Boards of two areas; "bbs" is in three names and one sysop.
    void WriteIssue() {
        WriteBoards({BoardRow("Castle BBS", "011", "Ann"), BoardRow("Beacon", "011", "BBS Team"),
                     BoardRow("Alpha BBS", "011"), BoardRow("Delta BBS", "012"),
                     BoardRow("Echo", "012")});
    }
    // A list window on the boards of area 011 and thirty more, so that its
    // page can scroll; End makes the last board current.
    TBbsListWindow* OpenAreaWindow(bool withFiller = true) {
        TBbsCollection list;
        for (const char* name : {"Castle BBS", "Beacon", "Alpha BBS"}) {
            TBbsRecord b;
            b.NAME = name;
            b.AREA_C = "011";
            list.Insert(std::make_unique<TBbsRecord>(b));
        }
        for (int i = 0; withFiller && i < 30; ++i) {
            TBbsRecord b;
            b.NAME = "Filler " + std::to_string(100 + i);
            list.Insert(std::make_unique<TBbsRecord>(b));
        }
        return OpenBoardListWindow(app_->Context(), "Aldwin - Reef towns", std::move(list));
    }
    // Search/Keyword through the menu.
    void MenuKeyword() { hb_->Alt('s').Char('k'); }
    void Snap(std::vector<Box>& seen) {
        hb_->Then([this, &seen] { seen.push_back(TopBox(app_->TopView())); });
    }
};

// ---- the dialogs ----

TEST_F(SearchUi, KeywordDialogLayoutAndTheKeywordAsTyped) {
    DialogParts parts;
    ui::InputLine* input = nullptr;
    ui::Label* label = nullptr;
    bool inputFocused = false;
    hb_->Then([&] {
        ui::View* top = app_->TopView();
        parts = Inspect(top);
        input = Child<ui::InputLine>(top, 0);
        label = Child<ui::Label>(top, 1);
        inputFocused = input != nullptr && dynamic_cast<ui::Dialog*>(top)->Current() == input;
        EXPECT_EQ(input->Bounds(), Rect(3, 3, 23, 4));
        EXPECT_EQ(input->MaxLength(), 20);
        EXPECT_EQ(label->Link(), input);
    });
    hb_->Type("  Bb ").Key(Key::Enter);
    std::string keyword;
    ASSERT_TRUE(KeywordDialog(*app_, keyword));
    EXPECT_EQ(keyword, "  Bb ");  // blanks typed at either end stay
    EXPECT_EQ(parts.title, "Keyword Search");
    EXPECT_EQ(parts.bounds, Rect(5, 2, 32, 10));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(inputFocused);
    // The label is the only text; then Ok (default) and Cancel, in that order.
    ASSERT_EQ(parts.texts.size(), 1u);
    EXPECT_EQ(parts.texts[0], std::make_pair(Rect(3, 2, 12, 3), std::string("Keyword ")));
    ExpectOkCancel(parts, Rect(2, 5, 12, 7), Rect(14, 5, 24, 7));

    hb_->Type("x").Key(Key::Esc);
    EXPECT_FALSE(KeywordDialog(*app_, keyword));
    EXPECT_EQ(keyword, "  Bb ");
}

struct CriteriaShape {
    const char* what;
    char menuLetter;
    Rect dialog, boxes, ok, cancel;
    std::vector<std::string_view> items;
};

class CriteriaDialogs : public SearchUi, public ::testing::WithParamInterface<CriteriaShape> {};

// The bounds are the design's table, written out, not computed.
TEST_P(CriteriaDialogs, BoundsItemsAndFocus) {
    const CriteriaShape& c = GetParam();
    WriteIssue();
    DialogParts parts;
    ui::CheckBoxes* boxes = nullptr;
    bool boxesFocused = false;
    std::vector<std::string> rows;
    hb_->Alt('s').Char(static_cast<uint8_t>(c.menuLetter)).Then([&] {
        ui::View* top = app_->TopView();
        parts = Inspect(top);
        boxes = Child<ui::CheckBoxes>(top, 0);
        ASSERT_NE(boxes, nullptr);
        boxesFocused = dynamic_cast<ui::Dialog*>(top)->Current() == boxes;
        EXPECT_EQ(boxes->Bounds(), c.boxes);
        EXPECT_EQ(boxes->Count(), static_cast<int>(c.items.size()));
        EXPECT_EQ(boxes->Value(), 0u);
        // Screen rows of the boxes: the dialog's top-left is (4, 3) on screen.
        for (int k = 0; k < boxes->Count(); ++k) {
            const int y = 3 + c.boxes.a.y + k;
            rows.push_back(hb_->Text(Rect(4 + c.boxes.a.x, y, 4 + c.boxes.b.x, y + 1)));
        }
    });
    hb_->Key(Key::Esc);
    Run();
    EXPECT_EQ(parts.title, "Search Criteria");
    EXPECT_EQ(parts.bounds, c.dialog);
    EXPECT_TRUE(boxesFocused);
    ExpectOkCancel(parts, c.ok, c.cancel);
    ASSERT_EQ(rows.size(), c.items.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k], " [ ] " + FixWidth(c.items[k], rows[k].size() - 5)) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CriteriaDialogs,
    ::testing::Values(
        CriteriaShape{"modem",
                      'm',
                      Rect(4, 2, 46, 14),
                      Rect(4, 2, 27, 10),
                      Rect(29, 2, 39, 4),
                      Rect(29, 5, 39, 7),
                      {"US Robotics HST", "USR Dual Standard", "2400 MNP 5", "Generic 2400",
                       "CCITT V.32", "CCITT V.32bis", "SpeedModem", "HST DS 16.8"}},
        CriteriaShape{"software",
                      's',
                      Rect(4, 2, 42, 22),
                      Rect(4, 2, 23, 18),
                      Rect(25, 2, 35, 4),
                      Rect(25, 5, 35, 7),
                      {"PCBoard", "MajorBBS", "Remote Access", "Opus", "Maximus", "Wildcat",
                       "TPBoard", "UltraBBS", "RBBS", "Unix", "Premium Exe", "Tri BBS", "TBBS",
                       "Osiris SE", "Ezcom", "Amiga"}},
        CriteriaShape{"network",
                      'n',
                      Rect(4, 2, 47, 10),
                      Rect(4, 2, 28, 6),
                      Rect(30, 2, 40, 4),
                      Rect(30, 5, 40, 7),
                      {"Fidonet", "ILink", "CFCNet (Christian)", "RsaNET"}},
        CriteriaShape{"mail",
                      'a',
                      Rect(4, 2, 43, 11),
                      Rect(4, 2, 24, 7),
                      Rect(26, 2, 36, 4),
                      Rect(26, 5, 36, 7),
                      {"QWK", "RAX", "Silver Express", "Bluewave", "Megamail"}},
        CriteriaShape{"feature",
                      'f',
                      Rect(4, 2, 47, 14),
                      Rect(4, 2, 28, 10),
                      Rect(30, 2, 40, 4),
                      Rect(30, 5, 40, 7),
                      {"Online CD", "Free BBS", "Subs or Ratios BBS", "Subscription BBS",
                       "Overseas Tapes", "Adult GIFs", "New BBS", "Changed BBS"}}),
    [](const ::testing::TestParamInfo<CriteriaShape>& info) { return info.param.what; });

TEST_F(SearchUi, CheckedEntriesCombineByOrAndNothingCheckedFindsNothing) {
    WriteBoards({{{"Fido", "1", "011", "V3", "", "F", "", "P", "", "", "", "", "", "0"}},
                 {{"Both", "2", "011", "V3", "", "FI", "", "P", "", "", "", "", "", "0"}},
                 {{"Ilink", "3", "011", "V3", "", "I", "", "P", "", "", "", "", "", "0"}},
                 {{"Rsa", "4", "011", "V3", "", "R", "", "P", "", "", "", "", "", "0"}}});
    std::vector<Box> seen;
    // Fidonet and ILink checked (Space marks, Down moves), then Ok.
    hb_->Alt('s').Char('n').Char(' ').Key(Key::Down).Char(' ').Alt('o');
    Snap(seen);
    hb_->Key(Key::Enter);
    // Ok with nothing checked ("Search All" first: the result window is open).
    hb_->Alt('s').Char('n').Key(Key::Enter).Alt('o');
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen, (std::vector<Box>{{"Message", "3 record(s) found"},
                                      {"Message", "No records found"}}));
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Names(Front()->ListView->Boards),
              (std::vector<std::string>{"Both", "Fido", "Ilink"}));
    EXPECT_EQ(WindowCount(), 1);
}

// ---- the scope rule ----

TEST_F(SearchUi, WithNoListWindowTheSearchGoesStraightToItsDialog) {
    WriteIssue();
    WriteBlurbs({"none"});
    std::vector<Box> seen;
    MenuKeyword();
    Snap(seen);
    hb_->Type("bbs").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen,
              (std::vector<Box>{{"Keyword Search", "Keyword "}, {"Message", "4 record(s) found"}}));
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Front()->title, "Search Result");
    EXPECT_EQ(Names(Front()->ListView->Boards),
              (std::vector<std::string>{"Alpha BBS", "Beacon", "Castle BBS", "Delta BBS"}));
}

TEST_F(SearchUi, NothingFoundAndACancelledDialogOpenNoWindow) {
    WriteIssue();
    WriteBlurbs({"none"});
    std::vector<Box> seen;
    MenuKeyword();
    hb_->Type("zzz").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    MenuKeyword();
    hb_->Key(Key::Esc);
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen,
              (std::vector<Box>{{"Message", "No records found"}, {"Message", "No records found"}}));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(SearchUi, SearchOptionBoxAndItsArrowKeys) {
    WriteIssue();
    OpenAreaWindow();
    DialogParts parts;
    ui::RadioButtons* options = nullptr;
    std::vector<int> values;
    std::vector<std::string> screen;
    MenuKeyword();
    hb_->Then([&] {
        ui::View* top = app_->TopView();
        parts = Inspect(top);
        options = Child<ui::RadioButtons>(top, 0);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(dynamic_cast<ui::Dialog*>(top)->Current(), options);
        EXPECT_EQ(options->Bounds(), Rect(3, 2, 33, 5));
        values.push_back(options->Value());
    });
    hb_->Key(Key::Down).Then([&] { values.push_back(options->Value()); });
    hb_->Key(Key::Down).Then([&] {
        values.push_back(options->Value());
        // The box's rows 2 to 4, columns 3 to 32, on the screen.
        for (int y = 5; y < 8; ++y) screen.push_back(hb_->Text(Rect(9, y, 39, y + 1)));
    });
    hb_->Key(Key::Esc);
    std::vector<Box> after;
    Snap(after);
    Run();
    EXPECT_EQ(parts.title, "Search Option");
    EXPECT_EQ(parts.bounds, Rect(6, 2, 43, 11));
    ExpectOkCancel(parts, Rect(3, 6, 13, 8), Rect(23, 6, 33, 8));
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(screen, (std::vector<std::string>{FixWidth(" ( ) Search All", 30),
                                                FixWidth(" ( ) Search Selected", 30),
                                                // The mark is three bytes of UTF-8.
                                                FixWidth(" (•) Merge with Selected", 32)}));
    // Esc: no search dialog, nothing changed.
    EXPECT_EQ(after, (std::vector<Box>{{"", ""}}));
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(Front()->ListView->Boards.Count(), 33u);
}

struct ScopeCase {
    const char* what;
    std::vector<Key> answer;  // keys in the "Search Option" box before Enter
    int windows;
    std::vector<std::string> frontNames;  // the first 5 names of the front window
    std::string frontTitle;
};

class ScopeAnswers : public SearchUi, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(ScopeAnswers, WhatEachAnswerDoes) {
    const ScopeCase& c = GetParam();
    WriteIssue();
    WriteBlurbs({"none"});
    OpenAreaWindow();
    hb_->Key(Key::End);  // the last board current, the page scrolled down
    MenuKeyword();
    for (Key k : c.answer) hb_->Key(k);
    hb_->Key(Key::Enter);
    std::vector<Box> seen;
    Snap(seen);
    hb_->Type("bbs").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen[0], (Box{"Keyword Search", "Keyword "}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].title, "Message");
    EXPECT_EQ(WindowCount(), c.windows);
    TBbsListView* v = Front()->ListView;
    std::vector<std::string> names = Names(v->Boards);
    names.resize(std::min<std::size_t>(names.size(), 5));
    EXPECT_EQ(names, c.frontNames);
    EXPECT_EQ(Front()->title, c.frontTitle);
    // The top of the list, its first board current.
    EXPECT_EQ(v->CurrentIndex, 0u);
    EXPECT_EQ(v->TopIndex(), 0u);
    EXPECT_EQ(v->CursorRow, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScopeAnswers,
    ::testing::Values(
        ScopeCase{
            "all", {}, 2, {"Alpha BBS", "Beacon", "Castle BBS", "Delta BBS"}, "Search Result"},
        // Within the area: Delta BBS (area 012) is not in it; Beacon's
        // sysop is not in the window's copy of it.
        ScopeCase{"selected", {Key::Down}, 1, {"Alpha BBS", "Castle BBS"}, "Aldwin - Reef towns"},
        // Added to the area's list; its own Alpha and Castle stay once.
        ScopeCase{"merge",
                  {Key::Down, Key::Down},
                  1,
                  {"Alpha BBS", "Beacon", "Castle BBS", "Delta BBS", "Filler 100"},
                  "Aldwin - Reef towns"}),
    [](const ::testing::TestParamInfo<ScopeCase>& info) { return info.param.what; });

TEST_F(SearchUi, MergeWhoseBoardsAreAllPresentChangesOnlyThePlace) {
    WriteIssue();
    WriteBlurbs({"none"});
    TBbsListWindow* w = OpenAreaWindow();
    const std::vector<std::string> before = Names(w->ListView->Boards);
    hb_->Key(Key::End);
    MenuKeyword();
    hb_->Key(Key::Down).Key(Key::Down).Key(Key::Enter);
    hb_->Type("castle").Key(Key::Enter).Key(Key::Enter);
    Run();
    EXPECT_EQ(Names(w->ListView->Boards), before);
    EXPECT_EQ(w->ListView->CurrentIndex, 0u);
    EXPECT_EQ(w->ListView->TopIndex(), 0u);
}

TEST_F(SearchUi, SearchWithinThatFindsNothingLeavesTheList) {
    WriteIssue();
    WriteBlurbs({"none"});
    TBbsListWindow* w = OpenAreaWindow();
    const std::vector<std::string> before = Names(w->ListView->Boards);
    std::vector<Box> seen;
    MenuKeyword();
    hb_->Key(Key::Down).Key(Key::Enter);
    hb_->Type("Delta").Key(Key::Enter);  // a board of another area
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen, (std::vector<Box>{{"Message", "No records found"}}));
    EXPECT_EQ(Names(w->ListView->Boards), before);
}

TEST_F(SearchUi, BoardsTakenOutWithDelAreNotSearched) {
    WriteIssue();
    WriteBlurbs({"none"});
    TBbsListWindow* w = OpenAreaWindow(false);  // Alpha BBS, Beacon, Castle BBS
    std::vector<Box> seen;
    hb_->Key(Key::Del);  // Alpha BBS
    MenuKeyword();
    hb_->Key(Key::Down).Key(Key::Enter).Key(Key::Enter);  // the empty keyword
    Snap(seen);
    hb_->Key(Key::Enter);
    Run();
    EXPECT_EQ(seen, (std::vector<Box>{{"Message", "2 record(s) found"}}));
    EXPECT_EQ(Names(w->ListView->Boards), (std::vector<std::string>{"Beacon", "Castle BBS"}));
}

// A window in front that is no board list (a special list will be one): it
// leaves both commands without effect, and the merge result is not kept.
TEST_F(SearchUi, AWindowThatDoesNotAnswerLeavesTheCommandsWithoutEffect) {
    WriteIssue();
    WriteBlurbs({"none"});
    TBbsListWindow* list = OpenAreaWindow();
    const std::vector<std::string> before = Names(list->ListView->Boards);
    ui::Desktop* desktop = app_->GetDesktop();
    desktop->Insert(std::make_unique<TCascadeWindow>(app_->Context().Windows, desktop->Extent(), "Other"));
    std::vector<Box> seen;
    MenuKeyword();
    hb_->Key(Key::Down).Key(Key::Enter);  // Search Selected: no dialog follows
    Snap(seen);
    MenuKeyword();
    hb_->Key(Key::Down).Key(Key::Down).Key(Key::Enter);  // Merge: the search runs
    hb_->Type("bbs").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Snap(seen);
    Run();
    EXPECT_EQ(seen, (std::vector<Box>{{"", ""}, {"Message", "4 record(s) found"}, {"", ""}}));
    EXPECT_EQ(Names(list->ListView->Boards), before);
    EXPECT_EQ(desktop->FrontWindow()->title, "Other");
}

// ---- failures ----

TEST_F(SearchUi, MissingBlurbFileIsToldOnceBeforeTheSearch) {
    WriteIssue();  // no bbs.txt
    std::vector<Box> seen;
    MenuKeyword();
    hb_->Type("bbs").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Snap(seen);
    Run();
    // Names and sysops are still searched.
    EXPECT_EQ(seen, (std::vector<Box>{{"Message", "BBS.TXT missing. Will not be searched."},
                                      {"Message", "4 record(s) found"},
                                      {"", ""}}));
}

TEST_F(SearchUi, ATableThatCannotBeOpenedIsAnErrorAndOneCutShortIsSearchedAndSaysSo) {
    std::vector<Box> seen;
    // Cannot be opened: told at once, no question asked.
    { std::ofstream(dir_ + "bbs.dbf") << "short"; }
    MenuKeyword();
    Snap(seen);
    hb_->Key(Key::Enter);
    // Opens, but ends before the rows its header promises.
    hb_->Then([&] {
        WriteIssue();
        WriteBlurbs({"none"});
        const auto size = std::filesystem::file_size(dir_ + "bbs.dbf");
        std::filesystem::resize_file(dir_ + "bbs.dbf", size - 200);
    });
    MenuKeyword();
    Snap(seen);
    hb_->Type("bbs").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter);
    Snap(seen);
    Run();
    Run();
    // The boards before the damage are searched, as Alt-L lists them.
    EXPECT_EQ(seen, (std::vector<Box>{{"Error", kBbsOpenError},
                                      {"Keyword Search", "Keyword "},
                                      {"Error", "BBS.DBF is damaged: 3 boards read"},
                                      {"Message", "3 record(s) found"}}));
    EXPECT_EQ(WindowCount(), 1);
}

// bbs.txt that ends inside a blurb, and one that cannot be read: the blurb
// window and the keyword search see the same records.
TEST_F(SearchUi, BlurbWindowAndSearchReadAShortOrUnreadableFileAlike) {
    WriteBoards({BoardRow("Board", "011", "", "5")});
    // Records 0 to 6 whole, then half of record 7.
    WriteBlurbs({"", "", "", "", "", "rec five", "rec six"});
    { std::ofstream(dir_ + "bbs.txt", std::ios::app) << "rec seven, cut"; }
    TBbsRecord board;
    board.NAME = "Board";
    board.INDEX = 5;

    auto blurbRows = [&] {
        std::vector<std::string> rows;
        hb_->Then([&] {
            for (const auto& [bounds, text] : Inspect(app_->TopView()).texts) rows.push_back(text);
        });
        ShowBoardBlurb(*app_, issue_, board);
        return rows;
    };
    // The Enter keys: the dialog's, then one for each box before the result.
    auto found = [&](const std::string& keyword, int boxes = 1) {
        hb_->Type(keyword).Key(Key::Enter);
        for (int i = 0; i < boxes; ++i) hb_->Key(Key::Enter);
        std::optional<TBbsCollection> result;
        return SearchBoards(*app_, TSearchKind::Keyword, result, nullptr, issue_);
    };
    const std::string blank(70, ' ');

    EXPECT_EQ(blurbRows(),
              (std::vector<std::string>{FixWidth("rec five", 70), FixWidth("rec six", 70), blank,
                                        blank, blank}));
    EXPECT_TRUE(found("rec six"));
    EXPECT_FALSE(found("seven"));  // in the record the file ends inside

    // A file that opens but fails every read: the test program's own memory
    // at address 0, which is never mapped. The search says it cannot read
    // it, as it says of a missing one.
    std::filesystem::remove(dir_ + "bbs.txt");
    std::filesystem::create_symlink("/proc/self/mem", dir_ + "bbs.txt");
    EXPECT_EQ(blurbRows(), (std::vector<std::string>(5, blank)));
    std::vector<Box> seen;
    hb_->Type("rec").Key(Key::Enter);
    Snap(seen);
    hb_->Key(Key::Enter).Key(Key::Enter);
    std::optional<TBbsCollection> result;
    EXPECT_FALSE(SearchBoards(*app_, TSearchKind::Keyword, result, nullptr, issue_));
    EXPECT_EQ(seen, (std::vector<Box>{{"Message", "BBS.TXT unreadable. Not searched."}}));
    EXPECT_TRUE(found("board", 2));  // the name is still searched
}

}  // namespace
}  // namespace browse
