// Names typed on the screen that reach the issue's own files, a FIFO, or a
// link to a file elsewhere: the issue stays as it was, nothing blocks, and
// every message says what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e_issue.h"
#include "tmux_session.h"

namespace fs = std::filesystem;

namespace {

// The issue's tables in capitals, as copied from DOS media.
void CapitalNames(const std::string& dir) {
    for (const char* name : {"areas.dbf", "bbs.dbf", "control.dbf"}) {
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::rename(dir + name, dir + upper);
    }
}

// Opens the first special list and asks Export/Ascii for it under a name.
void ExportSpecialAs(TmuxSession& s, const std::string& name) {
    s.Keys("M-p");
    ASSERT_TRUE(s.WaitFor("Choose Option")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Choose Option")) << s.Screen();
    s.Keys("M-e");
    s.Keys("a");
    ASSERT_TRUE(s.WaitFor("Verify")) << s.Screen();
    s.Keys("Enter");  // Selected
    ASSERT_TRUE(s.WaitFor("Export Special")) << s.Screen();
    s.Literal(name);
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Export Special")) << s.Screen();
}

TEST(OutputE2E, TypedNamesNeverReachTheIssueNorBlock) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    const std::string dir = issue.Dir();
    CapitalNames(dir);
    const std::string table = bbstest::ReadFile(dir + "BBS.DBF");
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);

    TmuxSession s(issue.Program(), dir);
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();

    // The table's name as the folder spells it, and in lower case beside it.
    for (const char* name : {"BBS.DBF", "bbs.dbf", "special.txt"}) {
        SCOPED_TRACE(name);
        ExportSpecialAs(s, name);
        ASSERT_TRUE(s.WaitFor("The output path is a file of the list")) << s.Screen();
        s.Keys("Enter");
        s.Keys("Escape");
        ASSERT_TRUE(s.WaitGone("The output path is a file of the list")) << s.Screen();
    }
    EXPECT_FALSE(fs::exists(dir + "bbs.dbf"));
    EXPECT_EQ(bbstest::ReadFile(dir + "BBS.DBF"), table);

    // A FIFO without a reader: refused at once, the program goes on.
    ExportSpecialAs(s, "pipe");
    ASSERT_TRUE(s.WaitFor("pipe could not be created")) << s.Screen();
    s.Keys("Enter");
    s.Keys("Escape");
    EXPECT_TRUE(fs::is_fifo(dir + "pipe"));

    // The table still reads whole.
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
    EXPECT_EQ(s.Screen().find("damaged"), std::string::npos) << s.Screen();
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

// VANO-ANS.ANS is a link to a small file elsewhere: a long export stopped
// with Esc leaves that file and the link as they were, says so, and leaves
// no temporary file beside the linked file.
TEST(OutputE2E, AStoppedExportThroughALinkLeavesTheLinkedFile) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    const std::string make =
        std::string(BBSVIEW_MKISSUE) + " --synthetic 2000000 " + issue.Dir() + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    bbstest::TempDir elsewhere;
    const std::string small = elsewhere / "mine.txt";
    ASSERT_TRUE(bbstest::WriteFile(small, "small"));
    fs::create_symlink(small, issue.Dir() + "VANO-ANS.ANS");

    TmuxSession s(issue.Program(), issue.Dir());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!"));
    // The table read first, so that no Loading box takes the Esc; typed at
    // once, the Esc is read when the export's box first shows, about half
    // way through two million boards on an idle machine.
    s.Keys("M-l");
    ASSERT_TRUE(s.WaitFor("Alphabetic Listing", 60000)) << s.Screen();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone("Alphabetic Listing")) << s.Screen();
    s.Keys("M-e");
    ASSERT_TRUE(s.WaitFor("CSV Format")) << s.Screen();
    s.Keys("n Escape");  // Ansi, the slowest, then Esc
    ASSERT_TRUE(s.WaitFor("Stop the export?", 60000)) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Export stopped: VANO-ANS.ANS unchanged", 10000)) << s.Screen();
    EXPECT_EQ(bbstest::ReadFile(small), "small");
    for (const auto& e : fs::directory_iterator(elsewhere.Path()))
        EXPECT_EQ(e.path().filename(), "mine.txt");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Export stopped")) << s.Screen();
    EXPECT_TRUE(fs::is_symlink(issue.Dir() + "VANO-ANS.ANS"));

    // The terminal goes away mid-export: the hangup removes the temporary
    // file beside the linked one, which stays as it was.
    s.Keys("M-e");
    ASSERT_TRUE(s.WaitFor("CSV Format")) << s.Screen();
    s.Keys("n");
    ASSERT_TRUE(s.WaitFor("Esc stops", 60000)) << s.Screen();
    bool temporary = false;
    for (const auto& e : fs::directory_iterator(elsewhere.Path()))
        temporary = temporary || e.path().filename() != "mine.txt";
    EXPECT_TRUE(temporary) << "the export wrote no temporary file beside the linked one";
    s.CloseTerminal();
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = true;
        for (const auto& e : fs::directory_iterator(elsewhere.Path()))
            gone = gone && e.path().filename() == "mine.txt";
        if (!gone) usleep(20000);
    }
    EXPECT_TRUE(gone) << "a temporary file stayed behind";
    EXPECT_EQ(bbstest::ReadFile(small), "small");
}

}  // namespace
