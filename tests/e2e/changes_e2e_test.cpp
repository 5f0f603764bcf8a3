// "Changes since..." in a real terminal: the command, the picker of earlier
// issues, the changes window, the "What changed" box and an export of the
// window's list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tmux_session.h"

namespace {

// Every board goes into area "011", so the two issues differ only in each board's name, number and
// sysop.
DbfRow Board(const std::string& name, const std::string& number, const std::string& sysop) {
    return Row(bbstest::Board{.name = name, .number = number, .area = "011", .sysop = sysop});
}

// Builds a one-area issue whose control row holds this month and the year 1994, with one empty
// blurb, and returns whether bbstest::WriteIssue succeeded.
bool WriteMonth(const std::string& dir, const std::string& month, std::vector<DbfRow> boards) {
    bbstest::Issue issue;
    issue.areas = {Row(bbstest::Area{"011", "Johannesburg"})};
    issue.boards = std::move(boards);
    issue.control = {Row(bbstest::Control{month, "1994"})};
    issue.blurbs = std::vector<std::string>{""};
    return bbstest::WriteIssue(dir, issue);
}

TEST(ChangesE2E, PickTheEarlierIssueSeeTheChangesAndWhatChangedThenExportThem) {
    bbstest::TempDir root;
    ASSERT_TRUE(root.Ok());
    ASSERT_TRUE(WriteMonth(
        root.Sub("may94"), "5",
        {Board("Alpha BBS", "(011) 555-0001", "Ann"), Board("Beta BBS", "(011) 555-0002", "Bob"),
         Board("Delta BBS", "(011) 555-0004", "Dan")}));
    // Compared with May, Alpha is the same, Beta's sysop goes from Bob to Bea, Echo is added and
    // Delta is dropped.
    ASSERT_TRUE(WriteMonth(
        root.Sub("jun94"), "6",
        {Board("Alpha BBS", "(011) 555-0001", "Ann"), Board("Beta BBS", "(011) 555-0002", "Bea"),
         Board("Echo BBS", "(011) 555-0005", "Eve")}));
    // Used as the terminal's working folder, so the export lands here and not in either issue's
    // folder; like every TempDir path it ends in '/'.
    const std::string work = root.Sub("work");

    TmuxSession s(std::string(BBSVIEW_BIN_DIR) + "/bbsview " + root.Path() + "jun94", work);
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();

    // The File menu names the command and its key.
    s.Keys("M-f");
    ASSERT_TRUE(s.WaitFor("Changes since...")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Alt-H")) << s.Screen();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone("Changes since...")) << s.Screen();

    s.Keys("M-h");
    ASSERT_TRUE(s.WaitFor("Changes Since")) << s.Screen();
    // The May issue is listed by the month read from its control row and by its folder name,
    // though the program was started only on jun94.
    ASSERT_TRUE(s.WaitFor("May 1994        may94")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Another folder...")) << s.Screen();
    s.Keys("Enter");
    // Tracing the two issues gives Echo new, Beta changed (sysop), Delta gone and Alpha unchanged,
    // so Alpha appears nowhere in the window.
    ASSERT_TRUE(s.WaitFor("Since May 1994: 1 new, 0 moved, 1 changed, 1 gone")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("+Echo BBS")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("~Beta BBS")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("-Delta BBS")) << s.Screen();

    // The window lists Echo first, so one Down puts the bar on Beta before F2 asks what changed.
    s.Keys("Down F2");
    ASSERT_TRUE(s.WaitFor("What changed: Beta BBS")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("was Bob")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("now Bea")) << s.Screen();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone("What changed")) << s.Screen();

    // Export/CSV, "Selected": the window's boards in its order.
    s.Keys("M-e c");
    ASSERT_TRUE(s.WaitFor("Perform operation on All or Selected ?")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("VANO-ASC.CSV was created")) << s.Screen();
    s.Keys("Enter");
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);

    // The work path already ends in '/', so the file name is appended directly.
    const std::string csv = bbstest::ReadFile(work + "VANO-ASC.CSV");
    const std::size_t echo = csv.find("Echo BBS"), beta = csv.find("Beta BBS"),
                      delta = csv.find("Delta BBS");
    ASSERT_NE(echo, std::string::npos) << csv;
    ASSERT_NE(beta, std::string::npos) << csv;
    ASSERT_NE(delta, std::string::npos) << csv;
    // The CSV must keep the window's order, Echo then Beta then Delta, not the board table's
    // alphabetic order.
    EXPECT_LT(echo, beta);
    EXPECT_LT(beta, delta);
    EXPECT_EQ(csv.find("Alpha BBS"), std::string::npos) << csv;
    // Nothing new in either issue's folder.
    for (const char* month : {"may94", "jun94"}) {
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(root.Path() + month)) {
            (void)e;
            ++files;
        }
        // Both issue folders must still hold exactly four entries, so any file the run wrote into
        // either issue folder fails this check.
        EXPECT_EQ(files, 4) << month;
    }
}

// An issue opened before is offered too, wherever its folder lies.
TEST(ChangesE2E, TheIssuesOpenedBeforeAreOffered) {
    // The state folder, passed as XDG_STATE_HOME, starts empty and is shared by both runs, so it
    // can hold only what the April run records.
    bbstest::TempDir here, elsewhere, state;
    ASSERT_TRUE(here.Ok() && elsewhere.Ok() && state.Ok());
    ASSERT_TRUE(WriteMonth(here.Sub("jun94"), "6", {Board("Alpha BBS", "(011) 555-0001", "Ann")}));
    ASSERT_TRUE(WriteMonth(elsewhere.Sub("apr94"), "4", {Board("Beta BBS", "(011) 555-0002", "Bob")}));
    const std::string run =
        "XDG_STATE_HOME=" + state.Path() + " " + std::string(BBSVIEW_BIN_DIR) + "/bbsview ";
    {
        // Starting in here while opening elsewhere's apr94 means this run is the only way the June
        // run can learn of April.
        TmuxSession april(run + elsewhere.Path() + "apr94", here.Path());
        ASSERT_TRUE(april.WaitFor("Welcome!")) << april.Screen();
        april.Keys("Enter M-x");
        ASSERT_EQ(april.WaitExit(), 0);
    }
    TmuxSession s(run + here.Path() + "jun94", here.Path());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
    s.Keys("M-h");
    // April is offered even though its folder is not beside jun94.
    ASSERT_TRUE(s.WaitFor("April 1994      apr94")) << s.Screen();
    s.Keys("Enter");
    // Since April, Alpha is new and Beta is gone, so the counts are one new and one gone.
    ASSERT_TRUE(s.WaitFor("Since April 1994: 1 new, 0 moved, 0 changed, 1 gone")) << s.Screen();
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
