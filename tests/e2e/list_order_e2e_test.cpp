// Finding, the position on the frame and sorting in a list window of the
// sample issue, in a real terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/board_lists.h"
#include "base/ascii.h"
#include "base/fixed_width.h"
#include "e2e_issue.h"
#include "model/issue.h"
#include "tmux_session.h"
#include "ui/cp437.h"

namespace {

struct Listed {
    std::string name;
    std::string sysop;
};

std::string Lower(std::string s) {
    for (char& c : s) c = ascii::Lower(c);
    return s;
}

// The first board from `from` on, wrapping, whose name holds the ASCII text
// in any case.
std::size_t FirstHolding(const std::vector<Listed>& boards, const std::string& text,
                         std::size_t from) {
    for (std::size_t k = 0; k < boards.size(); ++k) {
        const std::size_t i = (from + k) % boards.size();
        if (Lower(boards[i].name).find(Lower(text)) != std::string::npos) return i;
    }
    return boards.size();
}

std::vector<std::string> Lines(const std::string& screen) {
    std::vector<std::string> out;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The first page's rows as the terminal shows the names: rows 2 to 22,
// from column 2, 30 wide.
bool PageShows(TmuxSession& s, const std::vector<Listed>& order) {
    const std::vector<std::string> rows = Lines(s.Screen());
    if (rows.size() < 23) return false;
    for (std::size_t i = 0; i < 21 && i < order.size(); ++i) {
        const std::string name = ui::Cp437ToUtf8(FixWidth(order[i].name, 30));
        if (rows[2 + i].find(name) == std::string::npos) return false;
    }
    return true;
}

TEST(ListOrderE2E, FindPositionAndSortOnTheSample) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    const auto loaded = LoadAlphaList(TIssue(issue.Dir()));
    ASSERT_TRUE(loaded);
    std::vector<Listed> boards;
    for (const TBbsRecord* b : loaded->Items()) boards.push_back({b->NAME.str(), b->SYSOP.str()});
    const std::size_t n = boards.size();
    ASSERT_GT(n, 30u);

    // A piece of a board's name, from inside the name, that no board before
    // it holds, and a second board that holds it too (for F3).
    std::string piece;
    std::size_t target = 0;
    std::size_t second = 0;
    for (std::size_t t = 3; t < n && piece.empty(); ++t) {
        const std::string& name = boards[t].name;
        for (std::size_t at = 1; at + 3 <= name.size() && piece.empty(); ++at) {
            const std::string p = name.substr(at, 3);
            if (!std::all_of(p.begin(), p.end(),
                             [](char c) { return ascii::IsLetter(static_cast<uint8_t>(c)); }))
                continue;
            const std::size_t next = FirstHolding(boards, p, t + 1);
            if (FirstHolding(boards, p, 0) == t && next != t) {
                piece = p;
                target = t;
                second = next;
            }
        }
    }
    ASSERT_FALSE(piece.empty());
    auto place = [&](std::size_t i, std::size_t count) {
        return " " + std::to_string(i + 1) + "/" + std::to_string(count) + " ";
    };

    TmuxSession s(issue.Program(), issue.Dir());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    ASSERT_TRUE(s.WaitFor(place(0, n))) << s.Screen();

    // Typed in another case, the piece finds its board; the part found is
    // drawn in a colour of its own, which starts where it starts.
    s.Literal("/" + Lower(piece));
    ASSERT_TRUE(s.WaitFor(" /" + Lower(piece) + " ")) << s.Screen();
    ASSERT_TRUE(s.WaitFor(place(target, n))) << piece << "\n" << s.Screen();
    bool lit = false;
    for (const std::string& row : Lines(s.ScreenWithAttributes())) {
        const std::size_t p = row.find("m" + piece);
        lit = lit || (p != std::string::npos && row.compare(p + 1 + piece.size(), 2, "\x1b[") == 0);
    }
    EXPECT_TRUE(lit) << piece << "\n" << s.ScreenWithAttributes();

    s.Keys("F3");
    EXPECT_TRUE(s.WaitFor(place(second, n))) << s.Screen();
    s.Keys("S-F3");
    EXPECT_TRUE(s.WaitFor(place(target, n))) << s.Screen();
    // Esc: the line goes and the bar is back where the find began.
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone(" /" + Lower(piece) + " ")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(place(0, n))) << s.Screen();

    s.Keys("Down");
    s.Keys("Down");
    ASSERT_TRUE(s.WaitFor(place(2, n))) << s.Screen();
    s.Keys("DC");
    ASSERT_TRUE(s.WaitFor(place(2, n - 1))) << s.Screen();
    boards.erase(boards.begin() + 2);

    // Sort by Sysop (the fourth column of the picker), then again: reversed.
    std::vector<Listed> bySysop = boards;
    std::stable_sort(bySysop.begin(), bySysop.end(),
                     [](const Listed& a, const Listed& b) { return a.sysop < b.sysop; });
    std::vector<Listed> reversed = bySysop;
    std::stable_sort(reversed.begin(), reversed.end(),
                     [](const Listed& a, const Listed& b) { return a.sysop > b.sysop; });
    ASSERT_FALSE(std::equal(bySysop.begin(), bySysop.begin() + 21, boards.begin(),
                            [](const Listed& a, const Listed& b) { return a.name == b.name; }));

    s.Keys("F4");
    ASSERT_TRUE(s.WaitFor("Sort by")) << s.Screen();
    s.Keys("Down Down Down Enter");
    ASSERT_TRUE(s.WaitFor(" by Sysop ")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(place(0, n - 1))) << s.Screen();
    EXPECT_TRUE(PageShows(s, bySysop)) << s.Screen();

    s.Keys("F4");
    ASSERT_TRUE(s.WaitFor("Sort by")) << s.Screen();
    s.Keys("Down Down Down Enter");
    ASSERT_TRUE(s.WaitFor(" by Sysop, reversed ")) << s.Screen();
    EXPECT_TRUE(PageShows(s, reversed)) << s.Screen();

    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
