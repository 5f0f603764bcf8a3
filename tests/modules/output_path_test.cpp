// The output path: what a module's header gives, and the files of the issue
// that no path may reach.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/issue.h"
#include "export/module/module_file.h"
#include "export/module/module_process.h"
#include "export/module/run_module.h"
#include "module_support.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

TEST(UsablePath, EndsAtTheFirstControlByteAndHolds63) {
    const struct {
        std::string given, usable;
    } cases[] = {
        {"DIAL.TXT", "DIAL.TXT"},
        {"DIAL.TXT\0\0\0\0"s, "DIAL.TXT"},
        {"DIAL\0.TXT"s, "DIAL"},
        {"DIAL\r\n", "DIAL"},
        {"A\x1F"
         "B",
         "A"},
        {"A\x7F"
         "B",
         "A"},
        {"CAF\x82 \xE1.TXT", "CAF\x82 \xE1.TXT"},  // code page 437 letters stay
        {"\0DIAL.TXT"s, ""},
        {std::string(70, 'p'), std::string(63, 'p')},
        {std::string(63, 'p') + "\0"s, std::string(63, 'p')},
    };
    for (const auto& c : cases) EXPECT_EQ(UsablePath(c.given), c.usable) << c.given;
}

// The header says 255 bytes: the 7 of the name, then NULs.
TEST(UsablePath, AModuleClaimingALongPathGivesItsNameAlone) {
    TModuleImage module = TestModule("len255");
    EXPECT_EQ(module.Bytes()[kModulePathOffset], 255);
    EXPECT_EQ(module.OutputPath(), "OUT.TXT");
    EXPECT_EQ(DefaultDiallingInfo(module).OutputPath, "OUT.TXT");
    // Stored back, the field says what it holds.
    EXPECT_EQ(module.StoreOutputPath(module.OutputPath()), "OUT.TXT");
    EXPECT_EQ(module.Bytes()[kModulePathOffset], 7);
}

TEST(IssueFileName, TheIssuesNamesInAnyLetterCaseAndEveryModule) {
    const std::map<std::string, bool> cases = {
        {"areas.dbf", true},   {"BBS.DBF", true},
        {"Control.Dbf", true}, {"bbs.txt", true},
        {"SPECIAL.INX", true}, {"special.txt", true},
        {"dialtxt.bin", true}, {"NEW.BIN", true},
        {".bin", true},        {"bbs.dbf.bak", false},
        {"bbs.dbx", false},    {"xbbs.dbf", false},
        {"DIAL.TXT", false},   {"VANO-ASC.TXT", false},
        {"bin", false},        {"dial.bin.txt", false},
        {"", false},
    };
    for (const auto& [name, issue] : cases) EXPECT_EQ(IsIssueFileName(name), issue) << name;
}

// Bytes and modification time (in nanoseconds) of every file in a directory.
using Files = std::map<std::string, std::pair<std::string, int64_t>>;
Files Snapshot(const std::string& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files[entry.path().filename()] = {ReadFile(entry.path()),
                                          st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

class IssueDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.Ok() && other_.Ok());
        // Upper-case names, as copied from DOS media; special.txt is missing.
        for (const char* name : {"AREAS.DBF", "BBS.DBF", "control.dbf", "bbs.txt", "SPECIAL.INX"})
            WriteFile(data_ / name, std::string("data of ") + name);
        WriteFile(data_ / "dialtxt.bin", ReadFile(TEST_MODULE_DIR "record.bin"));
        fs::create_directory(data_ / "sub");
        ASSERT_EQ(symlink(data_.Path().c_str(), (other_ / "link").c_str()), 0);
        ASSERT_EQ(link((data_ / "BBS.DBF").c_str(), (other_ / "copy.dat").c_str()), 0);
        // A link in the data directory is not a data file; the file it names is.
        ASSERT_EQ(link((data_ / "bbs.txt").c_str(), (data_ / "notes.dat").c_str()), 0);
        before_ = Snapshot(data_.Path());
    }
    void TearDown() override {
        EXPECT_EQ(Snapshot(data_.Path()), before_);  // no file changed, none came
    }

    // The run's record for the path, on the issue in data_.
    TDiallingInfoRec IssueInfo(std::string path) const {
        TDiallingInfoRec info = Info(std::move(path));
        info.Issue = issue_;
        return info;
    }

    TempDir data_, other_;
    const TIssue issue_{data_.Path()};
    Files before_;
};

TEST_F(IssueDirTest, NoOutputPathReachesAFileOfTheIssue) {
    const std::vector<std::string> refused = {
        data_ / "bbs.dbf",  // the file lookup finds BBS.DBF
        data_ / "BBS.DBF",
        data_ / "sub/../Areas.Dbf",   // the data directory by another way
        other_ / "link/control.dbf",  // through a link to the directory
        data_ / "BBS.TXT",
        data_ / "special.txt",  // would be taken for the issue's own
        data_ / "dialtxt.bin",  // a module
        data_ / "NEW.BIN",      // would become one
        other_ / "copy.dat",    // the same file as BBS.DBF
        data_ / "notes.dat",    // the same file as bbs.txt
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        TModuleImage module = TestModule("record");
        TModuleRunResult result = RunModule(module, NumberedBoards(1), IssueInfo(path));
        EXPECT_TRUE(result.Failed);
        EXPECT_EQ(result.Stop, TModuleStop::None);  // refused like any other name
        EXPECT_TRUE(issue_.IsIssueFile(path));
    }
}

TEST_F(IssueDirTest, OtherNamesInTheDataDirectoryAndIssueNamesElsewhereAreWritten) {
    for (const std::string& path :
         {data_ / "DIAL.TXT", other_ / "bbs.dbf", data_ / "sub/bbs.dbf"}) {
        SCOPED_TRACE(path);
        TModuleImage module = TestModule("record");
        TModuleRunResult result = RunModule(module, NumberedBoards(1), IssueInfo(path));
        EXPECT_FALSE(result.Failed);
        EXPECT_EQ(ReadFile(path).size(), 2 * kModuleCallRecSize);
        fs::remove(path);
    }
}

// "Nice dial list" says bbs.dbf; the user is in the data directory and takes
// the default.
TEST_F(IssueDirTest, AModulesDefaultPathCannotOverwriteTheTable) {
    const fs::path saved = fs::current_path();
    fs::current_path(data_.Path());
    TModuleImage module = TestModule("nicedial");
    ASSERT_EQ(module.Description(), "Nice dial list ");
    TDiallingInfoRec info = DefaultDiallingInfo(module);
    info.Issue = issue_;
    ASSERT_EQ(info.OutputPath, "bbs.dbf");
    TModuleRunResult result =
        RunModuleInChild(module, NumberedBoards(1), info, [](std::size_t) { return true; });
    fs::current_path(saved);
    EXPECT_TRUE(result.Failed);
}

}  // namespace
