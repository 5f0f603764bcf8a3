// Board list windows on the headless screen: keys, mouse, the scroll bar,
// the cascade of windows and the errors that keep a window from opening.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/area_chooser.h"
#include "app/board_lists.h"
#include "browse_fixture.h"
#include "model/bbs_record.h"
#include "model/commands.h"
#include "ui/palette.h"

namespace browse {
namespace {

// 50 boards, two to a letter from A to Y: "A board 00", "A board 01", "B board 02"...
std::string BigName(int i) {
    return std::string(1, static_cast<char>('A' + i / 2)) + " board " + (i < 10 ? "0" : "") +
           std::to_string(i);
}
constexpr int kBig = 50;
constexpr int kPage = 21;  // interior lines of the first window on a 25-line screen

std::vector<DbfRow> BigRows() {
    std::vector<DbfRow> rows;
    // Written back to front: the window sorts them.
    for (int i = kBig - 1; i >= 0; --i) rows.push_back(BoardRow(BigName(i)));
    return rows;
}

struct Step {
    ui::Key key;
    uint8_t ch = 0;
    int times = 1;
    uint8_t mods = 0;
};
Step K(ui::Key key, int times = 1) {
    return {key, 0, times, 0};
}
Step Ctrl(ui::Key key) {
    return {key, 0, 1, ui::kmCtrl};
}
Step C(char ch) {
    return {ui::Key::Char, static_cast<uint8_t>(ch), 1, 0};
}

void Play(ui::HeadlessBackend& hb, const std::vector<Step>& steps) {
    for (const Step& s : steps)
        for (int i = 0; i < s.times; ++i) {
            if (s.key == ui::Key::Char)
                hb.Char(s.ch, s.mods);
            else
                hb.Key(s.key, s.mods);
        }
}

const uint8_t kSelected = ui::PaletteAttr(ui::PaletteKind::Blue, ui::Role::ScrollerSelected);
const uint8_t kNormal = ui::PaletteAttr(ui::PaletteKind::Blue, ui::Role::ScrollerText);

struct NavCase {
    const char* what;
    std::vector<Step> keys;
    int current;
    int top;
};

class ListKeys : public BrowseTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(ListKeys, MoveTheHighlightAndThePage) {
    const NavCase& c = GetParam();
    WriteBoards(BigRows());
    hb_->Alt('l');
    Play(*hb_, c.keys);
    Run();
    TBbsListWindow* w = Front();
    ASSERT_NE(w, nullptr);
    TBbsListView* v = w->ListView;
    ASSERT_EQ(v->Boards.Count(), static_cast<size_t>(kBig));
    EXPECT_EQ(v->CurrentIndex, static_cast<size_t>(c.current));
    EXPECT_EQ(v->TopIndex(), static_cast<size_t>(c.top));
    EXPECT_EQ(v->CursorRow, c.current - c.top + 1);
    // Screen rows 2 to 22 are the page: the first shows board `top`, the
    // highlight stands on the current board and nowhere else.
    for (int row = 0; row < kPage; ++row) {
        const int y = 2 + row;
        const std::string expected = " " + BigName(c.top + row);
        EXPECT_EQ(Inside(y).substr(0, expected.size()), expected) << "row " << row;
        EXPECT_EQ(hb_->AttrAt(1, y), row == c.current - c.top ? kSelected : kNormal)
            << "row " << row;
    }
}

using ui::Key;
INSTANTIATE_TEST_SUITE_P(
    Table, ListKeys,
    ::testing::Values(
        NavCase{"start", {}, 0, 0}, NavCase{"down within the page", {K(Key::Down, 3)}, 3, 0},
        NavCase{"down to the last row", {K(Key::Down, 20)}, 20, 0},
        NavCase{"down past the last row scrolls one line", {K(Key::Down, 22)}, 22, 2},
        NavCase{"up on the first board", {K(Key::Up)}, 0, 0},
        NavCase{"up within the page", {K(Key::Down, 22), K(Key::Up, 5)}, 17, 2},
        NavCase{"up past the first row scrolls one line", {K(Key::Down, 22), K(Key::Up, 21)}, 1, 1},
        NavCase{"down on the last board", {K(Key::End), K(Key::Down, 3)}, 49, 29},
        NavCase{"page down keeps the row", {K(Key::Down, 3), K(Key::PgDn)}, 24, 21},
        NavCase{"page down limited to the range", {K(Key::PgDn, 2)}, 42, 29},
        NavCase{"page down without a full page left", {K(Key::PgDn, 3)}, 42, 29},
        NavCase{"page up back", {K(Key::Down, 3), K(Key::PgDn), K(Key::PgUp)}, 3, 0},
        NavCase{"page up near the top", {K(Key::Down, 20), K(Key::PgUp)}, 20, 0},
        NavCase{"end", {K(Key::End)}, 49, 29}, NavCase{"home", {K(Key::End), K(Key::Home)}, 0, 0},
        NavCase{"letter jumps to the first row", {C('c')}, 4, 4},
        NavCase{"capital letter alike", {C('C')}, 4, 4},
        NavCase{"letter on the last page", {C('y')}, 48, 29},
        NavCase{"letter without a board", {K(Key::Down, 2), C('z')}, 2, 0},
        NavCase{"digit", {K(Key::Down, 2), C('5')}, 2, 0},
        // The bar scrolls to the end; the first board on the page becomes current.
        NavCase{
            "ctrl page down left to the scroll bar", {K(Key::Down, 2), Ctrl(Key::PgDn)}, 29, 29}),
    [](const ::testing::TestParamInfo<NavCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(BrowseTest, BoardLineHasTheBlurbMarkAndFixedColumns) {
    WriteBoards({BoardRow("Night Owl", "011", "Jan van der Merwe-Longername Smith", "12"),
                 BoardRow("Quiet One", "011", "", "0")});
    hb_->Alt('l');
    Run();
    // 84 characters, of which the 78-column interior shows the first 78.
    const std::string owl =
        "*Night Owl                      (011) 555-0100   "
        "Jan van der Merwe-Longername S";
    ASSERT_EQ(owl.size(), 79u);
    EXPECT_EQ(Inside(2), owl.substr(0, 78));
    EXPECT_EQ(Inside(3).substr(0, 10), " Quiet One");
    EXPECT_EQ(Inside(4), std::string(78, ' '));  // no board: blank
    EXPECT_EQ(hb_->AttrAt(1, 4), kNormal);

    TBbsRecord board;
    board.NAME = "Night Owl";
    board.NUMBER = "(011) 555-0100";
    board.SYSOP = "Jan van der Merwe-Longername Smith!";
    board.INDEX = 12;
    char line[kBoardLineWidth];
    ComposeBoardLine(board, line);
    EXPECT_EQ(std::string(line, sizeof line), owl.substr(0, 49) + FixWidth(board.SYSOP, 35));
}

struct DelCase {
    const char* what;
    int boards;
    std::vector<Step> keys;
    int count;
    int current;
    int top;
    std::string currentName;
};

class ListDel : public BrowseTest, public ::testing::WithParamInterface<DelCase> {};

TEST_P(ListDel, RemovesFromThisListOnly) {
    const DelCase& c = GetParam();
    std::vector<DbfRow> rows;
    for (int i = 0; i < c.boards; ++i) rows.push_back(BoardRow(BigName(i)));
    WriteBoards(rows);
    hb_->Alt('l');
    Play(*hb_, c.keys);
    hb_->Alt('l');  // a second window on the same table still has every board
    Run();
    ASSERT_EQ(WindowCount(), 2);
    EXPECT_EQ(Front()->ListView->Boards.Count(), static_cast<size_t>(c.boards));
    auto* first = dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->WindowWithNumber(1));
    ASSERT_NE(first, nullptr);
    TBbsListView* v = first->ListView;
    EXPECT_EQ(v->Boards.Count(), static_cast<size_t>(c.count));
    EXPECT_EQ(v->CurrentIndex, static_cast<size_t>(c.current));
    EXPECT_EQ(v->TopIndex(), static_cast<size_t>(c.top));
    EXPECT_EQ(v->Boards.At(v->CurrentIndex).NAME.str(), c.currentName);
    EXPECT_EQ(v->CursorRow, c.current - c.top + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListDel,
    ::testing::Values(
        DelCase{"first", kBig, {K(Key::Del)}, 49, 0, 0, BigName(1)},
        DelCase{
            "twice in the middle", kBig, {K(Key::Down, 5), K(Key::Del, 2)}, 48, 5, 0, BigName(7)},
        // The last board goes: the one before it is current, and the page
        // stops at the end of the shorter list.
        DelCase{"last", kBig, {K(Key::End), K(Key::Del)}, 49, 48, 28, BigName(48)},
        DelCase{"on the last page",
                kBig,
                {K(Key::End), K(Key::Up, 5), K(Key::Del)},
                49,
                44,
                28,
                BigName(45)},
        DelCase{"down to two boards", 3, {K(Key::Del, 5)}, 1, 0, 0, BigName(2)},
        DelCase{"single board", 1, {K(Key::Del)}, 1, 0, 0, BigName(0)}),
    [](const ::testing::TestParamInfo<DelCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(BrowseTest, LetterTakesTheEarlierRunOfEitherCase) {
    WriteBoards({BoardRow("echo"), BoardRow("Bravo"), BoardRow("alpine"), BoardRow("Alpha"),
                 BoardRow("1st Board"), BoardRow("bravo two"), BoardRow("Zulu")});
    // In byte order: 1st Board, Alpha, Bravo, Zulu, alpine, bravo two, echo.
    struct Jump {
        char letter;
        const char* name;
    };
    const std::vector<Jump> jumps = {
        {'a', "Alpha"}, {'e', "echo"}, {'B', "Bravo"}, {'z', "Zulu"}, {'E', "echo"}};
    hb_->Alt('l');
    std::vector<std::string> seen;
    for (const Jump& j : jumps) {
        hb_->Char(static_cast<uint8_t>(j.letter)).Then([&] {
            TBbsListView* v = Front()->ListView;
            seen.push_back(v->Boards.At(v->CurrentIndex).NAME.str());
        });
    }
    Run();
    ASSERT_EQ(seen.size(), jumps.size());
    for (size_t i = 0; i < jumps.size(); ++i) EXPECT_EQ(seen[i], jumps[i].name) << jumps[i].letter;
}

TEST_F(BrowseTest, DownOnTheLastRowOfAShortPageAndResize) {
    WriteBoards(BigRows());
    // A window made smaller than the desktop has a shorter page; Down then
    // scrolls at its own last row.
    hb_->Alt('l').Then([&] { Front()->Locate(ui::Rect(0, 0, 60, 10)); });
    Play(*hb_, {K(Key::Down, 9)});
    Run();
    TBbsListView* v = Front()->ListView;
    EXPECT_EQ(v->Size().y, 8);
    EXPECT_EQ(v->CurrentIndex, 9u);
    EXPECT_EQ(v->TopIndex(), 2u);
    EXPECT_EQ(v->CursorRow, 8);
}

TEST_F(BrowseTest, ScrollBarMovesThePageAndTheFirstVisibleBoardBecomesCurrent) {
    WriteBoards(BigRows());
    // The bar is at column 79, rows 2 to 22, its track rows 3 to 21.
    std::vector<std::pair<size_t, size_t>> seen;  // (current, top) after each gesture
    auto record = [&] {
        TBbsListView* v = Front()->ListView;
        seen.emplace_back(v->CurrentIndex, v->TopIndex());
    };
    hb_->Alt('l');
    Play(*hb_, {K(Key::Down, 4)});
    hb_->Click(79, 22).Then(record);  // down arrow: one line, board 4 still on the page
    hb_->Click(79, 15).Then(record);  // page area below the thumb: board 4 leaves the page
    // The thumb stands on row 16 at value 21; dragged to the track's end.
    hb_->Press(79, 16).Move(79, 10).Move(79, 21).Release(79, 21).Then(record);
    hb_->Click(79, 2).Then(record);  // up arrow
    Run();
    const std::vector<std::pair<size_t, size_t>> expected = {{4, 1}, {21, 21}, {29, 29}, {29, 28}};
    EXPECT_EQ(seen, expected);
}

TEST_F(BrowseTest, MouseOpensInfoOrBlurbAndAWindowBehindOnlyComesToTheFront) {
    WriteBoards(BigRows());
    WriteBlurbs({"first record"});
    std::vector<std::string> dialogs;
    auto record = [&] { dialogs.push_back(Inspect(app_->TopView()).title); };
    hb_->Alt('l');
    hb_->Click(10, 5).Then(record).Key(Key::Esc);               // board 3: "Extra Info"
    hb_->Click(10, 7, ui::mbRight).Then(record).Key(Key::Esc);  // board 5: "Special Info"
    hb_->Click(10, 22).Then(record);                            // board 20, then Esc
    hb_->Key(Key::Esc);
    Run();
    const std::vector<std::string> expected = {"Extra Info", "Special Info", "Extra Info"};
    EXPECT_EQ(dialogs, expected);
    EXPECT_EQ(Front()->ListView->CurrentIndex, 20u);
}

TEST_F(BrowseTest, ClickOnAWindowBehind) {
    WriteBoards(BigRows());
    TBbsListWindow* first = nullptr;
    TBbsListWindow* second = nullptr;
    std::vector<std::string> tops;
    hb_->Alt('l').Then([&] { first = Front(); });
    hb_->Alt('l').Then([&] {
        second = Front();
        second->Locate(ui::Rect(40, 1, 80, 23));  // uncover the left half of the first
    });
    // Row 8 of the screen is row 6 of the first window's page: board 6.
    hb_->Click(10, 8).Then([&] {
        tops.push_back(Inspect(app_->TopView()).title);
        EXPECT_EQ(Front(), first);
        EXPECT_EQ(first->ListView->CurrentIndex, 0u);  // the click only selected the window
    });
    hb_->Click(10, 8).Then([&] { tops.push_back(Inspect(app_->TopView()).title); });
    hb_->Key(Key::Esc);
    Run();
    const std::vector<std::string> expected = {"", "Extra Info"};
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(first->ListView->CurrentIndex, 6u);
}

TEST_F(BrowseTest, CascadeNumbersAndEscClosing) {
    WriteBoards(BigRows());
    std::vector<std::pair<ui::Rect, int>> windows;
    auto record = [&] { windows.emplace_back(Front()->Bounds(), Front()->number); };
    std::string frame;
    hb_->Alt('l').Then(record).Then([&] { frame = hb_->Row(1); });
    hb_->Alt('l').Then(record);
    hb_->Alt('1').Key(Key::Esc).Then([&] {
        EXPECT_EQ(WindowCount(), 1);
        EXPECT_EQ(app_->Context().Windows.Count(), 1);
    });
    hb_->Alt('l').Then(record);  // number 2 again, where the second one stood
    hb_->Key(Key::Esc).Key(Key::Esc);
    Run();
    const std::vector<std::pair<ui::Rect, int>> expected = {
        {ui::Rect(0, 0, 80, 23), 1}, {ui::Rect(1, 1, 80, 23), 2}, {ui::Rect(1, 1, 80, 23), 2}};
    EXPECT_EQ(windows, expected);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(app_->Context().Windows.Count(), 0);
    // The frame shows the title and the number.
    EXPECT_NE(frame.find(" Alphabetic Listing "), std::string::npos);
    EXPECT_NE(frame.find("1"), std::string::npos);
}

TEST_F(BrowseTest, WindowsStopWhenANewOneWouldHaveNoInterior) {
    WriteBoards({BoardRow("Only")});
    WriteAreas({{{"011", "Aldwin", "Aldwin and the Reef"}}});
    std::vector<std::string> tops;
    // The desktop is 23 lines: the 21st window has one line of page, the
    // 22nd none.
    for (int i = 0; i < 22; ++i) hb_->Alt('l');
    std::string error;
    hb_->Then([&] {
        error = hb_->Text();
        EXPECT_EQ(app_->Context().Windows.Count(), 21);
        ASSERT_NE(FrontList(), nullptr);
        EXPECT_EQ(FrontList()->ListView->Size().y, 1);
        EXPECT_EQ(Inspect(app_->TopView()).title, "Error");
    });
    hb_->Key(Key::Esc);
    // Alt-A says so before its picker.
    hb_->Alt('a').Then([&] { tops.push_back(Inspect(app_->TopView()).title); }).Key(Key::Esc);
    Run();
    EXPECT_NE(error.find(kNoRoomError), std::string::npos);
    EXPECT_EQ(tops, std::vector<std::string>{"Error"});
    EXPECT_EQ(WindowCount(), 21);
}

TEST_F(BrowseTest, EmptyListShowsAHighlightedRowAndIgnoresEverything) {
    WriteAreas({{{"099", "Nowhere", "No boards at all"}}});
    WriteBoards({BoardRow("Elsewhere", "011")});
    WriteBlurbs({"x"});
    bool sawDialog = false;
    hb_->Alt('a').Key(Key::Enter);
    Play(*hb_,
         {K(Key::Down), K(Key::End), K(Key::PgDn), C('e'), K(Key::Del), K(Key::Enter), C(' ')});
    hb_->Then([&] { sawDialog |= app_->TopView() != app_.get(); });
    hb_->Push(ui::Event::Command(cmInfo)).Then([&] { sawDialog |= app_->TopView() != app_.get(); });
    hb_->Push(ui::Event::Command(cmBlurb)).Then([&] {
        sawDialog |= app_->TopView() != app_.get();
    });
    hb_->Click(10, 2).Then([&] { sawDialog |= app_->TopView() != app_.get(); });
    Run();
    EXPECT_FALSE(sawDialog);
    TBbsListWindow* w = Front();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "Nowhere - No boards at all");
    EXPECT_EQ(w->ListView->Boards.Count(), 0u);
    EXPECT_EQ(w->ListView->CurrentIndex, 0u);
    EXPECT_EQ(hb_->AttrAt(1, 2), kSelected);
    EXPECT_EQ(hb_->AttrAt(1, 3), kNormal);
    EXPECT_EQ(Inside(2), std::string(78, ' '));
}

TEST_F(BrowseTest, StatusLineItemsReachTheListViewAndTheDialogsShowTheirCaption) {
    WriteBoards(BigRows());
    WriteBlurbs({"a"});
    std::vector<std::string> titles;
    std::vector<std::string> status;
    auto record = [&] {
        titles.push_back(Inspect(app_->TopView()).title);
        status.push_back(hb_->Row(24));
    };
    hb_->Alt('l').Key(Key::Down).Then([&] { status.push_back(hb_->Row(24)); });
    // " Alt-X Exit  Enter Info  Space Blurb ...": a click on either item.
    hb_->Click(14, 24).Then(record).Key(Key::Esc);
    hb_->Click(27, 24).Then(record).Key(Key::Esc);
    Run();
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0].substr(0, 37), " Alt-X Exit  Enter Info  Space Blurb ");
    const std::vector<std::string> expected = {"Extra Info", "Special Info"};
    EXPECT_EQ(titles, expected);
    for (size_t i = 1; i < status.size(); ++i)
        EXPECT_EQ(status[i].substr(0, 36), " <ESC> to exit, or select button... ");
    EXPECT_EQ(Front()->ListView->CurrentIndex, 1u);
}

TEST_F(BrowseTest, MissingBbsTableIsAnErrorAndNoWindow) {
    WriteAreas({{{"011", "Aldwin", "Aldwin and the Reef"}}});
    std::vector<std::string> boxes;
    auto record = [&] {
        DialogParts p = Inspect(app_->TopView());
        boxes.push_back(p.title + ": " + (p.texts.empty() ? "" : p.texts[0].second));
    };
    hb_->Alt('l').Then(record).Key(Key::Esc);
    hb_->Alt('a').Key(Key::Enter).Then(record).Key(Key::Esc);
    Run();
    const std::vector<std::string> expected = {"Error: BBS.DBF could not be opened",
                                               "Error: BBS.DBF could not be opened"};
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(WindowCount(), 0);
}

}  // namespace
}  // namespace browse

// Out of memory while loading a list: the "Error" box, and the window that was
// already open stays as it was. The address-space limit is set in a child
// process; AddressSanitizer reserves far more address space than any limit
// that would show the fault, so the case runs in the plain build only.
#if !defined(__SANITIZE_ADDRESS__)
namespace browse {
namespace {

long AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

TEST_F(BrowseTest, RunningOutOfMemoryKeepsTheOpenWindows) {
    // Written by another process, so that this one's heap holds no free room
    // from building the rows.
    const std::string make =
        std::string(BBSVIEW_MKISSUE) + " --synthetic 100000 " + dir_ + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const auto areas = LoadAreas(issue_);
    ASSERT_TRUE(areas && !areas->empty());
    const TAreaRecord area = areas->front();
    EXPECT_EXIT(
        {
            std::string title;
            int windows = 0;
            // A small list first, then a limit that the whole list cannot fit
            // in. The table changes meanwhile, so that Alt-L must read it
            // again rather than share what the area window holds.
            hb_->Then([&] { OpenAreaWindow(app_->Context(), area); });
            hb_->Then([&] {
                const auto bbs = std::filesystem::path(dir_) / "bbs.dbf";
                std::filesystem::last_write_time(
                    bbs, std::filesystem::last_write_time(bbs) + std::chrono::seconds(1));
                const rlim_t cap = static_cast<rlim_t>(AddressSpaceInUse()) + (4 << 20);
                const struct rlimit lim { cap, cap };
                ::setrlimit(RLIMIT_AS, &lim);
            });
            hb_->Alt('l').Then([&] {
                title = Inspect(app_->TopView()).title;
                windows = WindowCount();
            });
            hb_->Key(ui::Key::Enter).Alt('x');
            Run();
            std::fprintf(stderr, "top=%s windows=%d\n", title.c_str(), windows);
            std::_Exit(title == "Error" && windows == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "top=Error windows=1");
}

}  // namespace
}  // namespace browse
#endif
