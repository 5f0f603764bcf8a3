// The real program in a real terminal: start-up, menus, quitting, a missing
// table and exports, on a copy of the bundled sample issue. The other ways
// the program ends are in ways_out_e2e_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/board_lists.h"
#include "app/welcome.h"
#include "e2e_issue.h"
#include "model/issue.h"
#include "tmux_session.h"

namespace {

class ShellE2E : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(issue_.Ok()); }

    // Starts the program with the sample issue, working directory `work`.
    std::unique_ptr<TmuxSession> Start(const std::string& term = "tmux-256color") {
        auto s = std::make_unique<TmuxSession>(issue_.Program(), issue_.Dir(), 80, 25, term);
        return s;
    }

    // The terminal is given back: normal screen, cursor shown.
    static void ExpectRestored(TmuxSession& s) {
        EXPECT_EQ(s.Display("#{alternate_on}"), "0");
        EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
    }

    SampleIssueCopy issue_;
};

}  // namespace

TEST_F(ShellE2E, WelcomeMenusAndQuit) {
    const std::string monthLine = WelcomeMonthLine(TIssue(issue_.Dir()));
    ASSERT_EQ(monthLine.size(), 14u) << monthLine;  // the sample names its month and year

    for (const char* term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        auto s = Start(term);
        ASSERT_TRUE(s->WaitFor("Welcome!")) << s->Screen();
        EXPECT_TRUE(s->WaitFor(monthLine)) << s->Screen();
        s->Keys("Enter");
        ASSERT_TRUE(s->WaitGone("Welcome!")) << s->Screen();
        EXPECT_TRUE(s->WaitFor("Alt-X Exit  Alt-A Areas  Alt-L Alpha  Alt-P Special"));
        s->Keys("F10");
        EXPECT_TRUE(s->WaitFor("Areas              Alt-A")) << s->Screen();
        s->Keys("Escape");
        ASSERT_TRUE(s->WaitGone("Areas              Alt-A", 3000)) << s->Screen();
        s->Keys("M-f");
        EXPECT_TRUE(s->WaitFor("Exit               Alt-X")) << s->Screen();
        s->Keys("Escape");
        ASSERT_TRUE(s->WaitGone("Exit               Alt-X", 3000));
        s->Keys("M-x");
        EXPECT_EQ(s->WaitExit(), 0);
        ExpectRestored(*s);
    }
}

TEST_F(ShellE2E, MissingTableIsToldAndEndsWithZero) {
    std::filesystem::remove(issue_.Dir() + "areas.dbf");
    auto s = Start();
    ASSERT_TRUE(s->WaitFor("AREAS.DBF Missing")) << s->Screen();
    EXPECT_NE(s->Screen().find("Error"), std::string::npos);
    s->Keys("Enter");
    EXPECT_EQ(s->WaitExit(), 0);
    ExpectRestored(*s);
}

// Under a file-size limit the export's write fails instead of the program
// dying of SIGXFSZ; the user hears of it and the program goes on.
TEST_F(ShellE2E, AFileSizeLimitFailsTheExportNotTheProgram) {
    TmuxSession s("ulimit -f 8; " + issue_.Program(), issue_.Dir());
    ASSERT_TRUE(s.WaitFor("Welcome!"));
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!"));
    s.Keys("M-e");
    ASSERT_TRUE(s.WaitFor("CSV Format")) << s.Screen();
    s.Keys("a");
    ASSERT_TRUE(s.WaitFor("VANO-ASC.TXT could not be created")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("could not be created"));
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(issue_.Dir() + "VANO-ASC.TXT"));
}

TEST_F(ShellE2E, ExportWithNoWindowWritesTheWholeTable) {
    auto s = Start();
    ASSERT_TRUE(s->WaitFor("Welcome!"));
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitGone("Welcome!"));
    s->Keys("M-e");
    ASSERT_TRUE(s->WaitFor("CSV Format")) << s->Screen();
    s->Keys("a");  // Ascii
    ASSERT_TRUE(s->WaitFor("VANO-ASC.TXT was created")) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitGone("VANO-ASC.TXT was created"));
    s->Keys("M-x");
    EXPECT_EQ(s->WaitExit(), 0);
    std::ifstream in(issue_.Dir() + "VANO-ASC.TXT", std::ios::binary);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(first.back(), '\r');  // CR LF line ends
}

TEST_F(ShellE2E, SelectedExportWritesTheFrontWindowsList) {
    const auto boards = LoadAlphaList(TIssue(issue_.Dir()));
    ASSERT_TRUE(boards.has_value());
    auto s = Start();
    ASSERT_TRUE(s->WaitFor("Welcome!"));
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitGone("Welcome!"));
    s->Keys("M-l");
    ASSERT_TRUE(s->WaitFor("Alphabetic Listing")) << s->Screen();
    s->Keys("M-e");
    ASSERT_TRUE(s->WaitFor("CSV Format")) << s->Screen();
    s->Keys("c");
    ASSERT_TRUE(s->WaitFor("Perform operation on All or Selected ?")) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitFor("VANO-ASC.CSV was created")) << s->Screen();
    s->Keys("Enter");
    s->Keys("M-x");
    EXPECT_EQ(s->WaitExit(), 0);
    const std::string csv = bbstest::ReadFile(issue_.Dir() + "VANO-ASC.CSV");
    // One 103-character line and CR LF per board of the window, in its order.
    ASSERT_EQ(csv.size(), boards->Count() * 105);
    EXPECT_EQ(csv.substr(0, 30), FixWidth(boards->At(0).NAME, 30));
    EXPECT_EQ(csv.substr(105, 30), FixWidth(boards->At(1).NAME, 30));
}

// The installed way of running it: the program in one place, the issue in a
// folder named on the command line, the working directory somewhere else.
// Lists come from that folder; exports land in the working directory.
TEST_F(ShellE2E, AnIssueFolderNamedOnTheCommandLine) {
    const auto boards = LoadAlphaList(TIssue(issue_.Dir()));
    ASSERT_TRUE(boards.has_value());
    bbstest::TempDir work;
    ASSERT_TRUE(work.Ok());
    const std::string program = std::string(BBSVIEW_BIN_DIR) + "/bbsview";
    TmuxSession s(program + " '" + issue_.Dir() + "'", work.Path());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!"));
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    s.Keys("M-e");
    ASSERT_TRUE(s.WaitFor("CSV Format")) << s.Screen();
    s.Keys("c");
    ASSERT_TRUE(s.WaitFor("Perform operation on All or Selected ?")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("VANO-ASC.CSV was created")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("VANO-ASC.CSV was created"));
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
    ExpectRestored(s);
    EXPECT_EQ(bbstest::ReadFile(work / "VANO-ASC.CSV").size(), boards->Count() * 105);
    EXPECT_FALSE(std::filesystem::exists(issue_.Dir() + "VANO-ASC.CSV"));
}

// The 256-colour entries a text is drawn in on a screen captured with its
// attributes: the foreground and background in force at the text's first
// character (-1: the terminal's default).
std::pair<int, int> ColoursAt(const std::string& screen, const std::string& text) {
    int fg = -1, bg = -1;
    const size_t at = screen.find(text);
    for (size_t i = 0; i < at && at != std::string::npos; ++i) {
        if (screen[i] != '\033' || screen[i + 1] != '[') continue;
        const size_t end = screen.find('m', i);
        std::vector<int> params;
        std::stringstream in(screen.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(in, p, ';');)
            params.push_back(p.empty() ? 0 : std::stoi(p));
        for (size_t k = 0; k < params.size(); ++k) {
            if ((params[k] == 38 || params[k] == 48) && k + 2 < params.size() &&
                params[k + 1] == 5) {
                (params[k] == 38 ? fg : bg) = params[k + 2];
                k += 2;
            } else if (params[k] == 0) {
                fg = bg = -1;
            } else if (params[k] == 39) {
                fg = -1;
            } else if (params[k] == 49) {
                bg = -1;
            }
        }
        i = end;
    }
    return {fg, bg};
}

// Under xterm-256color the welcome box is drawn in the 256-colour entries
// nearest the PC's colours: its title white (231) on grey #A8A8A8 (248), not
// on the terminal's own grey.
TEST_F(ShellE2E, TheWelcomeBoxInTwoFiftySixColours) {
    auto s = Start("xterm-256color");
    ASSERT_TRUE(s->WaitFor("Version 3.2")) << s->Screen();
    const std::string screen = s->ScreenWithAttributes();
    EXPECT_EQ(ColoursAt(screen, "Welcome!"), std::make_pair(231, 248));
    EXPECT_EQ(ColoursAt(screen, "Tarvel's Verified List of"), std::make_pair(16, 248));
    EXPECT_EQ(ColoursAt(screen, "Version 3.2"), std::make_pair(16, 248));
    s->Keys("Enter");
    s->Keys("M-x");
    EXPECT_EQ(s->WaitExit(), 0);
}

// What a terminal sending Alt as the eighth bit makes of Alt-F is the same
// as a typed "æ": typed text in the keyword's input line, the File menu on
// the desktop. "ø" (Alt-X), which code page 437 lacks, quits anywhere.
TEST_F(ShellE2E, EighthBitCharactersAreTextInAnInputLineAndAltElsewhere) {
    auto s = Start();
    ASSERT_TRUE(s->WaitFor("Welcome!"));
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitGone("Welcome!"));
    s->Literal("\u00E6");
    EXPECT_TRUE(s->WaitFor("Areas              Alt-A")) << s->Screen();  // the File menu
    s->Keys("Escape");
    ASSERT_TRUE(s->WaitGone("Areas              Alt-A", 3000)) << s->Screen();
    s->Keys("M-s k");
    ASSERT_TRUE(s->WaitFor("Keyword Search")) << s->Screen();
    s->Literal("\u00E6");
    EXPECT_TRUE(s->WaitFor("\u00E6")) << s->Screen();
    EXPECT_EQ(s->Screen().find("Areas              Alt-A"), std::string::npos) << s->Screen();
    s->Keys("Escape");
    ASSERT_TRUE(s->WaitGone("Keyword Search")) << s->Screen();
    // A refused keyword search tells "No records found"; its box goes first.
    if (s->WaitFor("No records found", 1000)) {
        s->Keys("Enter");
        ASSERT_TRUE(s->WaitGone("No records found")) << s->Screen();
    }
    s->Literal("\u00F8");
    EXPECT_EQ(s->WaitExit(), 0);
    ExpectRestored(*s);
}

// NO_COLOR: the list's current row in reverse video, the others not.
TEST_F(ShellE2E, WithoutColourTheCurrentRowIsInReverseVideo) {
    const auto boards = LoadAlphaList(TIssue(issue_.Dir()));
    ASSERT_TRUE(boards.has_value() && boards->Count() > 2);
    TmuxSession s("NO_COLOR=1 " + issue_.Program(), issue_.Dir());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!"));
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    s.Keys("Down");
    const std::string second = boards->At(1).NAME.str();
    // The parameters of the last SGR sequence before a text.
    auto sgrBefore = [](const std::string& screen, const std::string& text) {
        const size_t at = screen.find(text);
        const size_t esc = screen.rfind("\033[", at);
        if (at == std::string::npos || esc == std::string::npos) return std::string("none");
        return screen.substr(esc + 2, screen.find('m', esc) - esc - 2);
    };
    auto reversed = [&](const std::string& name) {
        const std::string p = ";" + sgrBefore(s.ScreenWithAttributes(), name) + ";";
        return p.find(";7;") != std::string::npos;
    };
    bool moved = false;
    for (int i = 0; i < 250 && !(moved = reversed(second)); ++i) usleep(20000);
    EXPECT_TRUE(moved) << s.ScreenWithAttributes();
    EXPECT_FALSE(reversed(boards->At(0).NAME.str())) << s.ScreenWithAttributes();
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

// The program alone in its folder (as in /usr/bin), started where no issue
// is: told on stderr before the screen is taken, and a failure's exit code.
TEST_F(ShellE2E, NoIssueInEitherFolderIsToldOnStderr) {
    bbstest::TempDir bin, work;
    ASSERT_TRUE(bin.Ok() && work.Ok());
    std::filesystem::copy_file(issue_.Program(), bin / "bbsview");
    std::filesystem::permissions(bin / "bbsview", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    TmuxSession s((bin / "bbsview") + " 2>'" + (work / "err") + "'", work.Path());
    EXPECT_EQ(s.WaitExit(), 1);
    const std::string err = bbstest::ReadFile(work / "err");
    EXPECT_NE(err.find(" in " + bin.Path() + " or " + work.Path() + "."), std::string::npos) << err;
    EXPECT_NE(err.find("bbsview DIR"), std::string::npos) << err;
    ExpectRestored(s);
    EXPECT_EQ(s.Screen().find("Welcome!"), std::string::npos);
}

// A named folder without the tables gets the same box as the program's own.
TEST_F(ShellE2E, ANamedFolderWithoutTheTablesIsToldAndEndsWithZero) {
    bbstest::TempDir empty;
    ASSERT_TRUE(empty.Ok());
    TmuxSession s(std::string(BBSVIEW_BIN_DIR) + "/bbsview '" + empty.Path() + "'", issue_.Dir());
    ASSERT_TRUE(s.WaitFor("AREAS.DBF Missing")) << s.Screen();
    s.Keys("Enter");
    EXPECT_EQ(s.WaitExit(), 0);
    ExpectRestored(s);
}

// On a million boards the whole-table export runs for seconds: its box shows
// the boards written, and Esc with Yes stops it, keeping the earlier file.
TEST_F(ShellE2E, EscStopsALongExportAndTheEarlierFileStays) {
    const std::string make =
        std::string(BBSVIEW_MKISSUE) + " --synthetic 2000000 " + issue_.Dir() + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string earlier = "an earlier export\r\n";
    ASSERT_TRUE(bbstest::WriteFile(issue_.Dir() + "VANO-ANS.ANS", earlier));

    auto s = Start();
    ASSERT_TRUE(s->WaitFor("Welcome!")) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitGone("Welcome!"));
    // The table is read first (its Loading box has no Esc and would take
    // it), and the window closed: the export then reads nothing but writes.
    s->Keys("M-l");
    ASSERT_TRUE(s->WaitFor("Alphabetic Listing", 60000)) << s->Screen();
    s->Keys("Escape");
    ASSERT_TRUE(s->WaitGone("Alphabetic Listing")) << s->Screen();
    s->Keys("M-e");
    ASSERT_TRUE(s->WaitFor("CSV Format")) << s->Screen();
    // Esc typed at once waits for the export's box, which reads it when it
    // first shows: the export of two million boards is then about half
    // done on an idle machine, so it cannot end before the key is read.
    s->Keys("n Escape");  // Ansi, then Esc
    ASSERT_TRUE(s->WaitFor("Stop the export?", 60000)) << s->Screen();
    EXPECT_NE(s->Screen().find("Esc stops"), std::string::npos) << s->Screen();
    EXPECT_NE(s->Screen().find("Boards done:"), std::string::npos) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitFor("Export stopped: VANO-ANS.ANS unchanged", 10000)) << s->Screen();
    s->Keys("Enter");
    s->Keys("M-x");
    EXPECT_EQ(s->WaitExit(), 0);
    EXPECT_EQ(bbstest::ReadFile(issue_.Dir() + "VANO-ANS.ANS"), earlier);
    for (const auto& e : std::filesystem::directory_iterator(issue_.Dir()))
        EXPECT_NE(e.path().filename().string().rfind(".VANO-ANS.ANS.", 0), 0u) << e.path();
}
