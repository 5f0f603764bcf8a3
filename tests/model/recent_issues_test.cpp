#include "model/recent_issues.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/printable.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The state under a temporary XDG_STATE_HOME; HOME points elsewhere, so a
// write to the wrong base shows.
class RecentIssuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        env_.Home = dir_.Sub("home");
        env_.XdgStateHome = dir_ / "state";
    }
    std::string StateFile() const { return dir_ / "state/bbsview/recent"; }
    // A real folder under the temporary one, resolved as the program stores it.
    std::string Folder(const std::string& name) const {
        const std::string made = dir_.Sub("issues/" + name);
        return fs::canonical(made).string() + "/";
    }

    bbstest::TempDir dir_;
    TStateEnvironment env_;
};

TEST_F(RecentIssuesTest, FoldersOfAnyByteButNulComeBackAsTheyWere) {
    const std::vector<std::string> names = {
        "line\nfeed",       "tab\there",      "cr\rend", "back\\slash",
        "\\x41 typed",      "ctl\x01\x1b[2J", "del\x7f", "cp437 \x82\xe9\xff",
        "utf8 caf\xc3\xa9", "  blanks  ",
    };
    std::vector<std::string> folders;
    for (const std::string& name : names) folders.push_back(Folder(name));
    // Opened in this order: the last opened comes first.
    for (const std::string& folder : folders)
        EXPECT_EQ(RememberIssueFolder(env_, folder), "") << folder;
    const std::vector<std::string> expected(folders.rbegin(), folders.rend());
    const TRecentIssues read = ReadRecentIssues(env_);
    EXPECT_EQ(read.Problem, "");
    EXPECT_EQ(read.Folders, expected);
    for (const std::string& folder : read.Folders) EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // One line per folder after the header: no byte of a name broke a line.
    const std::string bytes = bbstest::ReadFile(StateFile());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + static_cast<long>(names.size()));
    EXPECT_EQ(DecodeRecentIssues(EncodeRecentIssues(expected)), expected);
}

TEST_F(RecentIssuesTest, KeepsTheNewestTwentyAndMovesAFolderOpenedAgainToTheFront) {
    std::vector<std::string> folders;
    for (int i = 0; i < 22; ++i) {
        folders.push_back(Folder("issue" + std::to_string(i)));
        ASSERT_EQ(RememberIssueFolder(env_, folders.back()), "");
    }
    std::vector<std::string> expected(folders.rbegin(), folders.rbegin() + 20);
    EXPECT_EQ(RecentIssueFolders(env_), expected);

    // issue5 again, named by a path of its own that leads to the same folder.
    const std::string other = dir_ / "issues/./issue6/../issue5";
    ASSERT_EQ(RememberIssueFolder(env_, other), "");
    std::erase(expected, folders[5]);
    expected.insert(expected.begin(), folders[5]);
    EXPECT_EQ(RecentIssueFolders(env_), expected);
    EXPECT_EQ(RecentIssueFolders(env_).size(), kRecentIssuesKept);
}

TEST_F(RecentIssuesTest, MadePrivate) {
    ASSERT_EQ(RememberIssueFolder(env_, Folder("a")), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "state/bbsview").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(StateFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary file went with the rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "state/bbsview"), {}), 1);
}

TEST(RecentIssuesFile, WhereStateIsKept) {
    struct Case {
        TStateEnvironment env;
        std::string file;
    };
    const std::string none;
    const Case cases[] = {
        {{"/home/ann", "/xdg", std::nullopt}, "/xdg/bbsview/recent"},
        {{"/home/ann", "/xdg/", std::nullopt}, "/xdg/bbsview/recent"},
        {{"/home/ann", std::nullopt, std::nullopt}, "/home/ann/.local/state/bbsview/recent"},
        {{"/home/ann/", "", std::nullopt}, "/home/ann/.local/state/bbsview/recent"},
        // Not absolute: ignored.
        {{"/home/ann", "relative/state", std::nullopt}, "/home/ann/.local/state/bbsview/recent"},
        {{"relative", std::nullopt, std::nullopt}, none},
        {{std::nullopt, std::nullopt, std::nullopt}, none},
        {{"", std::nullopt, std::nullopt}, none},
        {{std::nullopt, "/xdg", std::nullopt}, "/xdg/bbsview/recent"},
        {{"/home/ann", "/xdg", "1"}, none},
        {{"/home/ann", "/xdg", "yes"}, none},
        {{"/home/ann", "/xdg", "0"}, "/xdg/bbsview/recent"},
        {{"/home/ann", "/xdg", ""}, "/xdg/bbsview/recent"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecentIssuesFile(c.env), c.file)
            << c.env.Home.value_or("(unset)") << " " << c.env.XdgStateHome.value_or("(unset)")
            << " " << c.env.NoState.value_or("(unset)");
    }
}

TEST_F(RecentIssuesTest, NoStateAndNoHomeKeepNothingAndReadNothing) {
    const std::string folder = Folder("a");
    ASSERT_EQ(RememberIssueFolder(env_, folder), "");  // a file there to be read

    TStateEnvironment off = env_;
    off.NoState = "1";
    EXPECT_EQ(RememberIssueFolder(off, Folder("b")), "");
    EXPECT_TRUE(RecentIssueFolders(off).empty());

    // No HOME and no XDG_STATE_HOME: nothing is made anywhere.
    const bbstest::TempDir here;
    const fs::path before = fs::current_path();
    fs::current_path(here.Path());
    EXPECT_EQ(RememberIssueFolder(TStateEnvironment{}, Folder("c")), "");
    EXPECT_TRUE(RecentIssueFolders(TStateEnvironment{}).empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(here.Path()), {}), 0);
    fs::current_path(before);

    EXPECT_EQ(RecentIssueFolders(env_), std::vector<std::string>{folder});
}

// Bytes that are not a list of ours, each read as no folders.
TEST(DecodeRecentIssues, RefusesWhatIsNotAList) {
    const std::string header = "bbsview recent issues 1\n";
    const std::string bad[] = {
        "",
        "garbage\n",
        "bbsview recent issues 2\n/a/\n",
        header + "relative/\n",
        header + "/no/slash/at/end\n",
        header + "\n",
        header + "/a/\n/b/",          // the last line cut short
        header + "/bad\\qescape/\n",  // an escape we never write
        header + "/cut\\x4/\n",       // a short \x
        header + "/nul\\x00/\n",      // no folder holds a NUL
        header + "/raw\ttab/\n",      // a control byte we always escape
        header + "/trailing\\\n",     // a backslash at the end
        header + "/" + std::string(5000, 'a') + "/\n",
    };
    for (const std::string& bytes : bad)
        EXPECT_EQ(DecodeRecentIssues(bytes), std::nullopt) << Printable(bytes);
    EXPECT_EQ(DecodeRecentIssues(header), std::vector<std::string>{});
    EXPECT_EQ(DecodeRecentIssues(header + "/a/\n/b\\x41\\\\/\n/a/\n"),
              (std::vector<std::string>{"/a/", "/bA\\/"}));
}

TEST_F(RecentIssuesTest, ADamagedFileIsToldAndReplaced) {
    const std::string folder = Folder("a");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
        {"ten megabytes", std::string(10 * 1024 * 1024, '/')},
        {"a list cut short", "bbsview recent issues 1\n/a"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bbstest::WriteFile(StateFile(), c.bytes));
        const TRecentIssues read = ReadRecentIssues(env_);
        EXPECT_TRUE(read.Folders.empty()) << c.what;
        EXPECT_TRUE(read.Problem.starts_with(StateFile() + ": ")) << c.what << ": " << read.Problem;
        EXPECT_EQ(read.Problem.find('\n'), std::string::npos) << c.what;

        EXPECT_EQ(RememberIssueFolder(env_, folder), read.Problem) << c.what;
        EXPECT_EQ(ReadRecentIssues(env_).Problem, "") << c.what;
        EXPECT_EQ(RecentIssueFolders(env_), std::vector<std::string>{folder}) << c.what;
    }
}

TEST_F(RecentIssuesTest, AFifoInItsPlaceIsNotWaitedFor) {
    ASSERT_TRUE(fs::create_directories(dir_ / "state/bbsview"));
    ASSERT_EQ(::mkfifo(StateFile().c_str(), 0600), 0);
    const TRecentIssues read = ReadRecentIssues(env_);
    EXPECT_TRUE(read.Folders.empty());
    EXPECT_EQ(read.Problem, StateFile() + ": not a regular file");
}

TEST_F(RecentIssuesTest, AStateFolderThatIsAFileOrCannotBeWrittenIsTold) {
    const std::string folder = Folder("a");
    // The state folder is a file.
    ASSERT_TRUE(bbstest::WriteFile(dir_ / "state/bbsview", "a file\n"));
    EXPECT_EQ(ReadRecentIssues(env_).Problem, StateFile() + ": Not a directory");
    // Read and written alike, it is told once.
    EXPECT_EQ(RememberIssueFolder(env_, folder), dir_ / "state/bbsview: Not a directory");
    EXPECT_EQ(bbstest::ReadFile(dir_ / "state/bbsview"), "a file\n");

    // A state folder on a file system no one may write to, root included.
    TStateEnvironment proc = env_;
    proc.XdgStateHome = "/proc/self";
    const std::string problem = RememberIssueFolder(proc, folder);
    EXPECT_TRUE(problem.starts_with("/proc/self/bbsview: ")) << problem;
    EXPECT_TRUE(RecentIssueFolders(proc).empty());

    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    // A folder that may not be written: the list there stays as it was.
    fs::remove(dir_ / "state/bbsview");
    ASSERT_EQ(RememberIssueFolder(env_, folder), "");
    ASSERT_EQ(::chmod((dir_ / "state/bbsview").c_str(), 0500), 0);
    const std::string denied = RememberIssueFolder(env_, Folder("b"));
    ::chmod((dir_ / "state/bbsview").c_str(), 0700);
    EXPECT_EQ(denied, dir_ / "state/bbsview: Permission denied");
    EXPECT_EQ(RecentIssueFolders(env_), std::vector<std::string>{folder});

    // A state file that may not be read.
    ASSERT_EQ(::chmod(StateFile().c_str(), 0), 0);
    EXPECT_EQ(ReadRecentIssues(env_).Problem, StateFile() + ": Permission denied");
}

}  // namespace
