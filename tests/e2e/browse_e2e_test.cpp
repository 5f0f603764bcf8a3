// Browsing the sample issue in a real terminal: the alphabetic list, a
// board's information and blurb, and an area's window.
#include <gtest/gtest.h>

#include <string>

#include "app/board_lists.h"
#include "e2e_issue.h"
#include "model/blurb.h"
#include "model/board_info.h"
#include "model/issue.h"
#include "tmux_session.h"
#include "ui/cp437.h"

namespace {

// Removes trailing spaces only, to match the blurb text as the screen shows it.
std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The expected texts come from the sample issue's own tables through the program's loaders. The
// test then drives the real program in tmux and waits for each text.
TEST(BrowseE2E, AlphaListInfoBlurbAndAnArea) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());

    // What the screens must show, read from the sample's own tables.
    constexpr int kDown = 4;
    const TIssue sample(issue.Dir());
    const auto boards = LoadAlphaList(sample);
    const auto areas = LoadAreas(sample);
    ASSERT_TRUE(boards && areas);
    // kDown + 1 boards are needed for At(kDown) to exist. Two areas are needed because one Down
    // selects the second.
    ASSERT_GT(boards->Count(), static_cast<size_t>(kDown));
    ASSERT_GE(areas->size(), 2u);
    const TBbsRecord& board = boards->At(kDown);
    const std::string firstName = boards->At(0).NAME.str();
    const std::string sentence = ComposeBoardInfo(board).lines.at(0);
    // The blurb's first line is stored in CP437; it is converted to UTF-8 to match the terminal's
    // text.
    const std::string blurbLine =
        ui::Cp437ToUtf8(TrimRight(ReadBlurb(issue.Dir() + "bbs.txt", board.INDEX)[0]));
    const TAreaRecord& area = (*areas)[1];
    const std::string title = area.DESC.str() + " - " + area.NARR.str();
    ASSERT_FALSE(blurbLine.empty());

    TmuxSession s(issue.Program(), issue.Dir());
    // The welcome screen must be dismissed with Enter before the menu keys work.
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();

    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(firstName)) << s.Screen();
    EXPECT_TRUE(s.WaitFor("Enter Info  Space Blurb")) << s.Screen();
    // Starting from the first name, four Downs land on At(kDown), the board whose info and blurb
    // are checked.
    for (int i = 0; i < kDown; ++i) s.Keys("Down");

    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Extra Info")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(sentence)) << sentence << "\n" << s.Screen();
    EXPECT_TRUE(s.WaitFor("<ESC> to exit, or select button...")) << s.Screen();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone("Extra Info")) << s.Screen();
    EXPECT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();  // Esc closed only the dialog

    s.Keys("Space");
    ASSERT_TRUE(s.WaitFor("Special Info")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(blurbLine)) << blurbLine << "\n" << s.Screen();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone("Special Info")) << s.Screen();

    s.Keys("M-a");
    ASSERT_TRUE(s.WaitFor("Choose Area")) << s.Screen();
    s.Keys("Down");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Choose Area")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(title)) << title << "\n" << s.Screen();

    // M-x must quit the program with exit code 0.
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
