// Finding, sorting and the position in a board list window, on the headless
// screen: the keys of the find line, what the bottom frame says, the order a
// sort leaves for the letter jump, the merge and the "Selected" export.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/list_window.h"
#include "app/scope_rule.h"
#include "app_fixture.h"
#include "base/cp437.h"
#include "model/bbs_collection.h"
#include "model/commands.h"
#include "support/test_support.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace apptest {
namespace {

constexpr int kFrameRow = 23;  // the list window's bottom frame on a 25-line screen
constexpr int kFirstRow = 2;   // the screen row of the page's first board
// Cell attributes of the blue palette's scroller, for a selected row and for ordinary text; the
// highlight test compares screen cells against these two values.
const uint8_t kSelected = ui::PaletteAttr(ui::PaletteKind::Blue, ui::Role::ScrollerSelected);
const uint8_t kNormal = ui::PaletteAttr(ui::PaletteKind::Blue, ui::Role::ScrollerText);

// Each test builds the app after the issue's files are set up; the helpers read whichever window
// is in front, so they only make sense once a board list window is open there.
class ListOrderTest : public IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        MakeApp();
    }
    // Null when the front window is not a board list window, such as before Alt+L has run.
    TBbsListView* View() const {
        auto* w = dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->FrontWindow());
        return w != nullptr ? w->ListView : nullptr;
    }
    // The boards in the view's current order. It dereferences View() without a check, so it must
    // only run while a list window is in front.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const TBbsRecord* b : View()->Boards.Items()) out.push_back(b->NAME.str());
        return out;
    }
    std::string Frame() const { return hb_->Row(kFrameRow); }
    // F4 and the picker's row of the column (Name 0 ... Hours 6).
    void SortBy(int row) {
        // Each Down moves one row in the picker from Name. As the tests show, choosing the column
        // already in force reverses the order, and choosing it again restores it.
        hb_->Key(ui::Key::F4);
        for (int i = 0; i < row; ++i) hb_->Key(ui::Key::Down);
        hb_->Key(ui::Key::Enter);
    }
};

// In name order: the find goes by the list's order.
const std::vector<std::string> kFindNames = {
    "Alpha Station",
    "Beta Circuit",
    "Circuit Zone",
    "Delta",
    "Iron Circuit BBS",
    "M\x8eRKTE Board",  // \x8e is the capital A with diaeresis
    "Zeta"};

// One row of the find table: the instance name, the keys queued before Run, then the expected
// index of the current board, whether the find line is still open, whether it shows a failed
// search, and the text left in it.
struct FindCase {
    const char* what;
    std::function<void(ui::HeadlessBackend&)> keys;
    std::size_t current;
    bool open;
    bool failed;
    std::string text;
};

class FindKeys : public ListOrderTest, public ::testing::WithParamInterface<FindCase> {};

// The keys are only queued here; app_->Run() plays them all, starting with Alt+L to open the list,
// and the checks read the state that remains afterwards.
TEST_P(FindKeys, MoveToTheMatchingBoard) {
    const FindCase& c = GetParam();
    std::vector<DbfRow> rows;
    for (const std::string& name : kFindNames) rows.push_back(Board(name, "011"));
    WriteBoards(rows);
    hb_->Alt('l');
    c.keys(*hb_);
    app_->Run();
    TBbsListView* v = View();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CurrentIndex, c.current) << v->Boards.At(v->CurrentIndex).NAME.str();
    EXPECT_EQ(v->FindOpen(), c.open);
    EXPECT_EQ(v->FindFailed(), c.failed);
    EXPECT_EQ(v->FindText(), c.text);
    // The bottom frame shows the find line while it is open, and the place.
    const std::string frame = Frame();
    // The find text is in code page 437, while the screen text is UTF-8, so it is converted before
    // being looked for. For example, \x84 becomes the lowercase a with diaeresis.
    const std::string shown = cp437::ToUtf8(c.text, cp437::Reading::Screen);
    // The line " /text " (or "  not found " after a failed text) must appear exactly when the line
    // is open, and never once it is closed.
    EXPECT_EQ(frame.find(" /" + shown + (c.failed ? "  not found " : " ")) != std::string::npos,
              c.open)
        << frame;
    // The place is one-based out of seven: current index 4 is shown as " 5/7 ".
    EXPECT_NE(frame.find(" " + std::to_string(c.current + 1) + "/7 "), std::string::npos) << frame;
}

using ui::Key;
// Traces over the seven names: "circ" first matches index 1; after two Downs the search starts at
// index 2, which matches itself; from End, "beta" wraps round to 1; F3 steps 1→2→4→1; Shift+F3
// goes back from 1 round to 4; "/z" lands on "Circuit Zone" (2), not on "Zeta"; after "circx"
// fails, Backspace searches again from the start and finds index 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FindKeys,
    ::testing::Values(
        FindCase{"typed_text_moves_to_the_first_match", [](auto& hb) { hb.Type("/circ"); }, 1, true,
                 false, "circ"},
        FindCase{"letter_case_ignored", [](auto& hb) { hb.Type("/CIRC"); }, 1, true, false, "CIRC"},
        FindCase{"code_page_letters_fold", [](auto& hb) { hb.Type("/\x84rkte"); }, 5, true, false,
                 "\x84rkte"},
        FindCase{"the_current_board_counts",
                 [](auto& hb) { hb.Key(Key::Down).Key(Key::Down).Type("/circ"); }, 2, true, false,
                 "circ"},
        FindCase{"wraps_past_the_end", [](auto& hb) { hb.Key(Key::End).Type("/beta"); }, 1, true,
                 false, "beta"},
        // A letter in the line is text, not the letter jump ("Zeta").
        FindCase{"letters_are_text", [](auto& hb) { hb.Type("/z"); }, 2, true, false, "z"},
        FindCase{"f3_next_and_wrapping",
                 [](auto& hb) { hb.Type("/circ").Key(Key::F3).Key(Key::F3).Key(Key::F3); }, 1, true,
                 false, "circ"},
        FindCase{"shift_f3_previous_wrapping",
                 [](auto& hb) { hb.Type("/circ").Key(Key::F3, ui::kmShift); }, 4, true, false,
                 "circ"},
        FindCase{"enter_keeps_the_place_and_f3_goes_on",
                 [](auto& hb) { hb.Type("/circ").Key(Key::Enter).Key(Key::F3); }, 2, false, false,
                 "circ"},
        FindCase{"esc_goes_back_to_where_the_find_began",
                 [](auto& hb) { hb.Key(Key::Down).Type("/iron").Key(Key::Esc); }, 1, false, false,
                 "iron"},
        FindCase{"not_found_keeps_the_place", [](auto& hb) { hb.Key(Key::Down).Type("/qqq"); }, 1,
                 true, true, "qqq"},
        FindCase{"backspace_finds_again_from_the_start",
                 [](auto& hb) { hb.Type("/circx").Key(Key::Backspace); }, 1, true, false, "circ"},
        FindCase{"backspace_to_nothing_goes_back",
                 [](auto& hb) { hb.Key(Key::Down).Type("/i").Key(Key::Backspace); }, 1, true, false,
                 ""},
        FindCase{
            "control_characters_are_not_typed",
            [](auto& hb) { hb.Type("/").Char(0x01).Char(0x7F).Char(0x1B).Char('c', ui::kmCtrl); },
            0, true, false, ""},
        FindCase{"another_key_closes_the_line_and_acts",
                 [](auto& hb) { hb.Type("/circ").Key(Key::Down); }, 2, false, false, "circ"},
        FindCase{"f3_without_a_text", [](auto& hb) { hb.Key(Key::F3); }, 0, false, false, ""}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.what); });

TEST_F(ListOrderTest, TheMatchIsHighlightedWhileTheLineIsOpen) {
    WriteBoards({Board("Alpha Station", "011"), Board("Beta Circuit", "011")});
    std::vector<uint8_t> open, closed;
    // Reads six cells of the second board's row, one either side of "Circ", so both the edges and
    // the match are checked.
    auto attrs = [&](std::vector<uint8_t>& out) {
        // "*Beta Circuit": the name from column 2, "Circ" at 7 to 10.
        for (int x = 6; x <= 11; ++x) out.push_back(hb_->AttrAt(x, kFirstRow + 1));
    };
    hb_->Alt('l').Type("/CIRC");
    hb_->Then([&] { attrs(open); });
    hb_->Key(ui::Key::Enter);
    hb_->Then([&] { attrs(closed); });
    app_->Run();
    EXPECT_EQ(open,
              (std::vector<uint8_t>{kSelected, kNormal, kNormal, kNormal, kNormal, kSelected}));
    EXPECT_EQ(closed, std::vector<uint8_t>(6, kSelected));
}

TEST_F(ListOrderTest, AnEmptyListTakesEveryFindAndSortKey) {
    WriteBoards({Board("Alpha Station", "011")});
    // An empty collection opened as its own window stands in front of the list, so every key below
    // goes to a view that has no boards.
    OpenBoardListWindow(app_->Context(), "Empty", TBbsCollection{});
    hb_->Type("/a").Key(ui::Key::F3).Key(ui::Key::F3, ui::kmShift).Key(ui::Key::Backspace);
    hb_->Key(ui::Key::Backspace).Key(ui::Key::Esc);
    SortBy(3);
    SortBy(3);
    hb_->Key(ui::Key::F3);
    app_->Run();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->CurrentIndex, 0u);
    EXPECT_NE(Frame().find(" 0/0 "), std::string::npos) << Frame();
    // Two Sysop picks still change the label to reversed, even with nothing to sort, and the place
    // reads 0/0.
    EXPECT_NE(Frame().find(" by Sysop, reversed "), std::string::npos) << Frame();
}

TEST_F(ListOrderTest, ThePositionFollowsMovesDeletesAndFinds) {
    WriteBoards({Board("Alpha", "011"), Board("Bravo", "011"), Board("Charlie", "011"),
                 Board("Delta", "011"), Board("Echo", "011")});
    std::vector<std::string> frames;
    auto snap = [&] { frames.push_back(Frame()); };
    hb_->Alt('l').Then(snap);
    hb_->Key(ui::Key::Down).Key(ui::Key::Down).Then(snap);
    hb_->Key(ui::Key::Del).Then(snap);
    hb_->Key(ui::Key::End).Then(snap);
    hb_->Type("/alp").Then(snap);
    app_->Run();
    // Two Downs give 3/5; deleting Charlie leaves the cursor at index 2 of four boards, so 3/4;
    // End gives 4/4; "alp" finds Alpha at 1/4.
    const std::vector<std::string> want = {" 1/5 ", " 3/5 ", " 3/4 ", " 4/4 ", " 1/4 "};
    ASSERT_EQ(frames.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(frames[i].find(want[i]), std::string::npos) << i << ": " << frames[i];
    // At the right of the bottom frame, before the resize corner.
    const std::string corner = "═ 1/5 ═─┘";
    ASSERT_GE(frames[0].size(), corner.size());
    EXPECT_EQ(frames[0].substr(frames[0].size() - corner.size()), corner);
}

// Sysops tie in pairs, so a stable sort shows in the order of the pairs.
std::vector<DbfRow> SysopRows() {
    // Zed ties Alpha with Charlie and Amy ties Bravo with Delta; Echo's empty sysop sorts before
    // both pairs.
    return {Board("Alpha", "011", "Zed"), Board("Bravo", "012", "Amy"),
            Board("Charlie", "011", "Zed"), Board("Delta", "012", "Amy"), Board("Echo", "011", "")};
}

TEST_F(ListOrderTest, SortBySysopIsStableAndTheSameColumnReverses) {
    WriteBoards(SysopRows());
    std::vector<std::vector<std::string>> orders;
    std::vector<std::string> frames;
    auto snap = [&] {
        orders.push_back(Names());
        frames.push_back(Frame());
    };
    hb_->Alt('l');
    SortBy(3);
    hb_->Then(snap);
    SortBy(3);
    hb_->Then(snap);
    SortBy(3);
    hb_->Then(snap);
    SortBy(2);  // Area: ties keep the sysop order
    hb_->Then(snap);
    SortBy(0);
    hb_->Then(snap);
    app_->Run();
    using V = std::vector<std::string>;
    ASSERT_EQ(orders.size(), 5u);
    // Ascending order puts "" before Amy before Zed. Reversed, the Zed pair comes first, but
    // within each pair the earlier order is kept, so the result is not the plain reverse of
    // orders[0].
    EXPECT_EQ(orders[0], (V{"Echo", "Bravo", "Delta", "Alpha", "Charlie"}));
    EXPECT_EQ(orders[1], (V{"Alpha", "Charlie", "Bravo", "Delta", "Echo"}));
    EXPECT_EQ(orders[2], orders[0]);
    // By Area, the 011 boards (Echo, Alpha, Charlie) come before the 012 boards, each group in the
    // sysop order left by the previous sort.
    EXPECT_EQ(orders[3], (V{"Echo", "Alpha", "Charlie", "Bravo", "Delta"}));
    EXPECT_EQ(orders[4], (V{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    EXPECT_NE(frames[0].find(" by Sysop ═ 1/5 "), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find(" by Sysop, reversed ═ 1/5 "), std::string::npos) << frames[1];
    EXPECT_NE(frames[4].find(" by Name "), std::string::npos) << frames[4];
    // The page shows the top of the sorted list.
    EXPECT_EQ(orders[0][0], "Echo");
}

TEST_F(ListOrderTest, SortOfOneBoard) {
    WriteBoards({Board("Alone", "011", "Sys")});
    hb_->Alt('l');
    SortBy(6);
    SortBy(6);
    app_->Run();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"Alone"});
    EXPECT_EQ(View()->CurrentIndex, 0u);
    EXPECT_NE(Frame().find(" by Hours, reversed ═ 1/1 "), std::string::npos) << Frame();
}

TEST_F(ListOrderTest, TheLetterJumpGoesByTheSortedList) {
    WriteBoards({Board("Able", "011", "Zed"), Board("Baker", "011", "Amy"),
                 Board("Cobalt", "011", "Bob"), Board("Crane", "011", "Abe")});
    std::vector<std::size_t> at;
    auto snap = [&] { at.push_back(View()->CurrentIndex); };
    hb_->Alt('l');
    // Sorted by sysop (Abe, Amy, Bob, Zed). 'c' gives Crane at 0, 'A' gives Able at 3 regardless
    // of case, and 'b' gives Baker at 1. After the reverse, 'c' gives Cobalt at 1, and 'x' matches
    // nothing, so the cursor stays at 1.
    SortBy(3);  // Crane, Baker, Cobalt, Able
    hb_->Char('c').Then(snap);
    hb_->Char('A').Then(snap);
    hb_->Char('b').Then(snap);
    SortBy(3);  // Able, Cobalt, Baker, Crane
    hb_->Char('c').Then(snap);
    hb_->Char('x').Then(snap);
    app_->Run();
    EXPECT_EQ(at, (std::vector<std::size_t>{0, 3, 1, 1, 1}));
}

TEST_F(ListOrderTest, AMergeKeepsTheSort) {
    WriteBoards(SysopRows());
    TBbsCollection found;
    auto board = [](const char* name, const char* sysop) {
        auto b = std::make_unique<TBbsRecord>();
        b->NAME = name;
        b->SYSOP = sysop;
        return b;
    };
    found.Insert(board("Foxtrot", "Bob"));
    // The window already holds an Alpha board, so this one, with the sysop Aaron, is not added.
    // Only Foxtrot joins, and its sysop Bob places it between the Amy pair and the Zed pair.
    found.Insert(board("Alpha", "Aaron"));  // already listed: the window's board stays
    hb_->Alt('l');
    SortBy(3);
    hb_->Key(ui::Key::Down).Then([&] {
        // This is sent from within the run, so the window is open and in front when the merge
        // arrives.
        EXPECT_TRUE(SendToFrontWindow(*app_, cmMergeSelected, 0, &found));
    });
    hb_->Key(ui::Key::Home);  // one more pass draws the screen
    app_->Run();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Echo", "Bravo", "Delta", "Foxtrot", "Alpha", "Charlie"}));
    EXPECT_EQ(View()->CurrentIndex, 0u);
    EXPECT_NE(Frame().find(" by Sysop ═ 1/6 "), std::string::npos) << Frame();
}

TEST_F(ListOrderTest, ASearchWithinKeepsTheSort) {
    WriteBoards(SysopRows());
    ASSERT_TRUE(bbstest::WriteBlurbs(data_ + "bbs.txt", {"none"}));
    hb_->Alt('l');
    SortBy(3);                                    // Echo, Bravo, Delta, Alpha, Charlie
    hb_->Alt('s').Char('k');                      // Search / Keyword
    hb_->Key(ui::Key::Down).Key(ui::Key::Enter);  // "Search Selected"
    // "e" matches Echo, Delta and Charlie by name, regardless of case, and Alpha by its sysop Zed;
    // Bravo is dropped, and the survivors keep the sysop order.
    hb_->Type("e").Key(ui::Key::Enter);           // in a name or a sysop ("Zed")
    hb_->Key(ui::Key::Enter);                     // "4 record(s) found"
    hb_->Key(ui::Key::Home);
    app_->Run();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Echo", "Delta", "Alpha", "Charlie"}));
    EXPECT_NE(Frame().find(" by Sysop ═ 1/4 "), std::string::npos) << Frame();
}

TEST_F(ListOrderTest, SelectedExportWritesTheWindowsOrder) {
    WriteBoards(SysopRows());
    hb_->Alt('l');
    SortBy(3);
    SortBy(3);                 // Alpha, Charlie, Bravo, Delta, Echo
    hb_->Alt('e').Char('c');   // Export / CSV Format
    hb_->Key(ui::Key::Enter);  // "Selected"
    hb_->Key(ui::Key::Enter);  // the "was created" box
    app_->Run();
    const std::string csv = bbstest::ReadFile(work_ + "VANO-ASC.CSV");
    // Every CSV record is 105 bytes long, so five boards give exactly 525 bytes.
    ASSERT_EQ(csv.size(), 5u * 105u) << csv;
    std::vector<std::string> names;
    // Each record begins with the name, and none of these names contains a space, so the text up
    // to the first space is the board's name.
    for (std::size_t at = 0; at < csv.size(); at += 105)
        names.push_back(csv.substr(at, csv.find(' ', at) - at));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Charlie", "Bravo", "Delta", "Echo"}));
}

}  // namespace
}  // namespace apptest
