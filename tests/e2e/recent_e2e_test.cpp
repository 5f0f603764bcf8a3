// The issue opened last: the program alone in its folder (as in /usr/bin),
// started in an empty folder after it opened an issue once, opens that issue
// again; --recent lists it; a folder gone or a damaged list is told, never
// fatal. The state lies under a temporary folder, not the user's home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/welcome.h"
#include "e2e_issue.h"
#include "model/issue.h"
#include "support/test_support.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class RecentE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(issue_.Ok() && root_.Ok());
        bin_ = root_.Sub("bin");
        empty_ = root_.Sub("empty");
        state_ = root_.Sub("state");
        fs::copy_file(issue_.Program(), bin_ + "bbsview");
        fs::permissions(bin_ + "bbsview", fs::perms::owner_exec, fs::perm_options::add);
        // The folders as the program names them: resolved.
        issueDir_ = fs::canonical(issue_.Dir()).string() + "/";
        realBin_ = fs::canonical(bin_).string() + "/";
        realEmpty_ = fs::canonical(empty_).string() + "/";
    }

    // The program in a real terminal, in the empty folder, its stderr kept.
    std::string Command(const std::string& args) const {
        return "XDG_STATE_HOME='" + state_ + "' HOME='" + root_.Sub("home") + "' '" + bin_ +
               "bbsview' " + args + " 2>'" + (root_ / "err") + "'";
    }
    // The program as a script runs it, with the same state.
    bbstest::ProgramRun Run(const std::vector<std::string>& args,
                            const std::string& noState = "") const {
        bbstest::ProgramOptions options;
        options.inChild = [this, noState] {
            ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
            if (!noState.empty()) ::setenv("BBSVIEW_NO_STATE", noState.c_str(), 1);
        };
        return bbstest::RunProgram(bin_ + "bbsview", args, empty_, options);
    }
    std::string Err() const { return bbstest::ReadFile(root_ / "err"); }

    SampleIssueCopy issue_;
    bbstest::TempDir root_;
    std::string bin_, empty_, state_, issueDir_, realBin_, realEmpty_;
};

TEST_F(RecentE2E, StartedWhereNoIssueIsItOpensTheIssueOpenedLast) {
    const std::string month = WelcomeMonthLine(TIssue(issue_.Dir()));
    {
        // Nothing opened yet: nothing to fall back on.
        TmuxSession s(Command(""), empty_);
        EXPECT_EQ(s.WaitExit(), 1);
        EXPECT_NE(Err().find("no issue of the list"), std::string::npos) << Err();
    }
    {
        TmuxSession s(Command("'" + issue_.Dir() + "'"), empty_);
        ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
        s.Keys("M-x");
        EXPECT_EQ(s.WaitExit(), 0);
        EXPECT_EQ(Err(), "");
    }
    {
        TmuxSession s(Command(""), empty_);
        ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
        EXPECT_TRUE(s.WaitFor(month)) << month << "\n" << s.Screen();
        // The issue's own boards: Alt-L lists them.
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();
        s.Keys("M-l");
        EXPECT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
        s.Keys("M-x");
        EXPECT_EQ(s.WaitExit(), 0);
        // Said before the screen was taken.
        EXPECT_EQ(Err(), "bbsview: no issue in " + realBin_ + " or " + realEmpty_ +
                             "; opening the issue opened last, in " + issueDir_ + "\n");
    }

    const bbstest::ProgramRun listed = Run({"--recent"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, month + "  " + issueDir_ + "\n");
    EXPECT_EQ(listed.err, "");
    // BBSVIEW_NO_STATE reads nothing either.
    const bbstest::ProgramRun off = Run({"--recent"}, "1");
    EXPECT_EQ(off.code, 0);
    EXPECT_EQ(off.out, "");
    EXPECT_NE(off.err.find("BBSVIEW_NO_STATE"), std::string::npos) << off.err;
}

TEST_F(RecentE2E, AFolderGoneOrADamagedListIsToldNeverFatal) {
    {
        TmuxSession s(Command("'" + issue_.Dir() + "'"), empty_);
        ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
        s.Keys("M-x");
        EXPECT_EQ(s.WaitExit(), 0);
    }
    // The issue's tables go: the folder is listed as having none, and a
    // start where no issue is looks there in vain.
    for (const char* table : {"areas.dbf", "bbs.dbf", "control.dbf"})
        ASSERT_TRUE(fs::remove(issue_.Dir() + table));
    bbstest::ProgramRun run = Run({"--recent"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "(no issue)      " + issueDir_ + "\n");
    run = Run({});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(" or " + issueDir_ + "."), std::string::npos) << run.err;
    fs::remove_all(issue_.Dir());
    run = Run({"--recent"});
    EXPECT_EQ(run.out, "(gone)          " + issueDir_ + "\n");

    // A list that is garbage: one line, and the run goes on.
    ASSERT_TRUE(bbstest::WriteFile(state_ + "bbsview/recent", std::string("\0\x01garbage", 9)));
    run = Run({"--recent"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bbsview: remembered issues: " + state_ +
                           "bbsview/recent: not a list of remembered issues\n");
    // The screen is still taken after it, and nothing is said while it is up.
    SampleIssueCopy other;
    ASSERT_TRUE(other.Ok());
    TmuxSession s(Command("'" + other.Dir() + "'"), empty_);
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(Err(), run.err);
    EXPECT_EQ(Run({"--recent"}).out.find(fs::canonical(other.Dir()).string()), 16u);
}

}  // namespace
