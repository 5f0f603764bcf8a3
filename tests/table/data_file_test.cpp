// Finding data files: DOS media bring upper-case names, and only regular
// files (or links to them) count as tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

using bbstest::TempDir;
using bbstest::WriteFile;

namespace {

// What Make puts under a case's name.
enum class Kind { File, Dir, LinkToFile, LinkToDir, DanglingLink };

struct Entry {
    const char* name;
    Kind kind;
};

// A file holds its own name as contents. Link kinds use fixed targets in the same directory, so
// one case makes at most one link of each kind. A failing ASSERT here returns from Make only.
void Make(const TempDir& dir, const Entry& e) {
    const std::string path = dir / e.name;
    switch (e.kind) {
        case Kind::File:
            ASSERT_TRUE(WriteFile(path, e.name));
            break;
        case Kind::Dir:
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case Kind::LinkToFile:
            ASSERT_TRUE(WriteFile(dir / "target.file", "x"));
            ASSERT_EQ(::symlink((dir / "target.file").c_str(), path.c_str()), 0);
            break;
        case Kind::LinkToDir:
            ASSERT_EQ(::mkdir((dir / "target.dir").c_str(), 0755), 0);
            ASSERT_EQ(::symlink((dir / "target.dir").c_str(), path.c_str()), 0);
            break;
        case Kind::DanglingLink:
            ASSERT_EQ(::symlink((dir / "nowhere").c_str(), path.c_str()), 0);
            break;
    }
}

// When nothing matches, the name asked comes back unchanged. A directory or a dangling link still
// resolves by name but does not exist. Byte order sorts "BBS.dbf" before "Bbs.dbf" and "bbs.DBF":
// 'B' is below 'b'.
TEST(DataFileTest, ResolveAndExist) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* asked;
        const char* resolved;  // the name within the directory that is used
        bool exists;
    };
    const Case cases[] = {
        {"exact name", {{"bbs.dbf", Kind::File}}, "bbs.dbf", "bbs.dbf", true},
        {"upper-case copy", {{"BBS.DBF", Kind::File}}, "bbs.dbf", "BBS.DBF", true},
        {"mixed case", {{"Bbs.Dbf", Kind::File}}, "bbs.dbf", "Bbs.Dbf", true},
        {"asked in capitals", {{"areas.dbf", Kind::File}}, "AREAS.DBF", "areas.dbf", true},
        {"exact name wins",
         {{"BBS.DBF", Kind::File}, {"bbs.dbf", Kind::File}, {"Bbs.dbf", Kind::File}},
         "bbs.dbf",
         "bbs.dbf",
         true},
        // Names that differ only in case: the first in byte order, whatever the
        // order the directory lists them in.
        {"several case variants",
         {{"bbs.DBF", Kind::File}, {"Bbs.dbf", Kind::File}, {"BBS.dbf", Kind::File}},
         "bbs.dbf",
         "BBS.dbf",
         true},
        {"a longer name is no match", {{"bbs.dbf.bak", Kind::File}}, "bbs.dbf", "bbs.dbf", false},
        {"missing", {}, "control.dbf", "control.dbf", false},
        {"directory", {{"bbs.dbf", Kind::Dir}}, "bbs.dbf", "bbs.dbf", false},
        {"directory in capitals", {{"BBS.DBF", Kind::Dir}}, "bbs.dbf", "BBS.DBF", false},
        {"link to a file", {{"bbs.dbf", Kind::LinkToFile}}, "bbs.dbf", "bbs.dbf", true},
        {"link to a directory", {{"bbs.dbf", Kind::LinkToDir}}, "bbs.dbf", "bbs.dbf", false},
        {"dangling link", {{"BBS.DBF", Kind::DanglingLink}}, "bbs.dbf", "BBS.DBF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory, so one case's entries never meet another's.
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        for (const Entry& e : c.entries) Make(dir, e);
        EXPECT_EQ(ResolveDataFile(dir / c.asked), dir / c.resolved);
        EXPECT_EQ(FileExists(dir / c.asked), c.exists);
    }
}

// "data" does not find "DATA": only the file name matches regardless of case. A trailing '/'
// leaves no file name, and the empty path is no file.
TEST(DataFileTest, OnlyTheLastComponentIgnoresCase) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_EQ(::mkdir((dir / "DATA").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir / "DATA/BBS.DBF", "x"));
    EXPECT_TRUE(FileExists(dir / "DATA/bbs.dbf"));
    EXPECT_FALSE(FileExists(dir / "data/bbs.dbf"));
    EXPECT_FALSE(FileExists(dir / "DATA/"));
    EXPECT_FALSE(FileExists(""));
}

TEST(DataFileTest, RelativeNamesResolveInTheCurrentDirectory) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(WriteFile(dir / "CONTROL.DBF", "x"));
    // The results are taken before the old directory comes back and are checked only afterwards. A
    // relative name resolves to a relative name, with no directory added.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const std::string resolved = ResolveDataFile("control.dbf");
    const bool exists = FileExists("control.dbf");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(resolved, "CONTROL.DBF");
    EXPECT_TRUE(exists);
}

// FileName keeps the name as asked with ".dbf" added; the upper-case file is found only when it is
// opened.
TEST(DataFileTest, TablesOpenThroughTheirUpperCaseNames) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(WriteDbf(dir / "BBS.DBF", {{"NAME", 8, 'C'}}, {{{"Found"}, false}}));
    TDbfTable t(dir / "bbs");
    EXPECT_EQ(t.FileName, dir / "bbs.dbf");
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    t.First();
    EXPECT_EQ(t.GetField("NAME"), "Found");
}

}  // namespace
