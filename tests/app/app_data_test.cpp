// Start-up checks and the list loaders, on real tables in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/board_lists.h"
#include "app/startup.h"
#include "model/blurb.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class IssueDir : public bbstest::DataDirTest {
  protected:
    // Rows of NAME, NUMBER, AREA_C, SYSOP and INDEX; the other fields blank.
    void WriteBoards(const std::vector<DbfRow>& rows, const std::string& name = "bbs.dbf") {
        std::vector<DbfRow> full;
        for (const DbfRow& r : rows) {
            const auto& v = r.values;
            full.push_back(bbstest::Row(bbstest::Board{.name = v[0],
                                                       .number = v[1],
                                                       .area = v[2],
                                                       .sysop = v[3],
                                                       .index = v[4],
                                                       .deleted = r.deleted}));
        }
        ASSERT_TRUE(bbstest::WriteBoards(dir_ + name, full));
    }
    void WriteAreas(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteAreas(dir_ + "areas.dbf", rows));
    }
    void Touch(const std::string& name) { std::ofstream(dir_ + name) << "x"; }
};

std::vector<std::string> Names(const TBbsCollection& c) {
    std::vector<std::string> out;
    for (size_t i = 0; i < c.Count(); ++i) out.push_back(c.At(i).NAME.str());
    return out;
}

}  // namespace

TEST(DeriveDataDir, KeepsTheDirectoryWithItsSlash) {
    EXPECT_EQ(DeriveDataDir("/opt/list/bbsview"), "/opt/list/");
    EXPECT_EQ(DeriveDataDir("/bbsview"), "/");
    EXPECT_EQ(DeriveDataDir("bbsview"), "");
    EXPECT_EQ(DeriveDataDir("rel/dir/bbsview"), "rel/dir/");
}

// Program folder with or without an issue, current folder with or without,
// a folder named or not. "part" holds only BBS.DBF, in capitals: a partial
// issue still counts, and its missing tables are told in the Error box.
TEST(ChooseIssueDir, NamedThenOwnThenCurrentFolder) {
    bbstest::TempDir root;
    ASSERT_TRUE(root.Ok());
    const std::string issue = root.Sub("issue"), part = root.Sub("part"), empty = root.Sub("empty"),
                      other = root.Sub("other"), named = root.Sub("named");
    for (const char* t : {"areas.dbf", "bbs.dbf", "control.dbf"})
        ASSERT_TRUE(bbstest::WriteFile(issue + t, "x"));
    ASSERT_TRUE(bbstest::WriteFile(part + "BBS.DBF", "x"));

    struct Case {
        const char* what;
        bool named;
        std::string own, current;
        std::string dir;
        std::vector<std::string> looked;
    };
    const Case cases[] = {
        {"named, own and current with issues", true, issue, part, named, {}},
        {"named, neither with an issue", true, empty, other, named, {}},
        {"own with an issue, current too", false, issue, part, issue, {issue}},
        {"own with an issue, current without", false, issue, empty, issue, {issue}},
        {"own with part of an issue", false, part, issue, part, {part}},
        {"own without, current with", false, empty, issue, issue, {empty, issue}},
        {"own without, current without", false, empty, other, "", {empty, other}},
        {"own is current, without", false, empty, empty, "", {empty}},
    };
    const std::string namedArg = named.substr(0, named.size() - 1);  // as typed, no slash
    for (const Case& c : cases) {
        const TIssueChoice got = ChooseIssueDir(c.named ? &namedArg : nullptr, c.own, c.current);
        EXPECT_EQ(got.Dir, c.dir) << c.what;
        EXPECT_EQ(got.Looked, c.looked) << c.what;
    }
}

// Neither the program's folder nor the current one holds an issue: the
// remembered folders are looked in, newest first, and asked for only then.
TEST(ChooseIssueDir, ThenTheNewestRememberedFolderThatStillHoldsAnIssue) {
    bbstest::TempDir root;
    ASSERT_TRUE(root.Ok());
    const std::string older = root.Sub("older"), newer = root.Sub("newer"),
                      emptied = root.Sub("emptied"), own = root.Sub("own"),
                      current = root.Sub("current"), gone = root / "gone/";
    for (const std::string& dir : {older, newer})
        ASSERT_TRUE(bbstest::WriteFile(dir + "control.dbf", "x"));

    int asked = 0;
    std::vector<std::string> remembered;
    const std::function<std::vector<std::string>()> recent = [&] {
        ++asked;
        return remembered;
    };
    remembered = {gone, current, emptied, newer, older};
    TIssueChoice got = ChooseIssueDir(nullptr, own, current, recent);
    EXPECT_EQ(got.Dir, newer);
    EXPECT_TRUE(got.Remembered);
    EXPECT_EQ(got.Looked, (std::vector<std::string>{own, current, gone, emptied, newer}));
    EXPECT_EQ(got.Passed, (std::vector<std::string>{gone + ": No such file or directory",
                                                    emptied + ": no issue there any more"}));
    const std::string passed = "bbsview: opened before, passed over: ";
    EXPECT_EQ(RememberedIssueText(got),
              passed + gone + ": No such file or directory\n" + passed + emptied +
                  ": no issue there any more\nbbsview: no issue in " + own + " or " + current +
                  "; opening the issue opened last, in " + newer + "\n");

    // None left that holds one: the start fails, naming every folder.
    remembered = {gone, emptied};
    got = ChooseIssueDir(nullptr, own, current, recent);
    EXPECT_EQ(got.Dir, "");
    EXPECT_FALSE(got.Remembered);
    EXPECT_EQ(got.Looked, (std::vector<std::string>{own, current, gone, emptied}));
    EXPECT_EQ(RememberedIssueText(got), "");
    EXPECT_EQ(asked, 2);

    // A folder named, or one of the two holding an issue: never asked.
    const std::string named = own;
    EXPECT_EQ(ChooseIssueDir(&named, own, current, recent).Dir, own);
    EXPECT_EQ(ChooseIssueDir(nullptr, own, older, recent).Dir, older);
    EXPECT_FALSE(ChooseIssueDir(nullptr, own, older, recent).Remembered);
    EXPECT_EQ(asked, 2);
}

TEST(ChooseIssueDir, NoIssueTextNamesTheFoldersTheWayAndTheSample) {
    EXPECT_EQ(NoIssueText({"/usr/bin/", "/home/ann/"}, "/usr/share/bbsview/sample/"),
              "bbsview: no issue of the list (areas.dbf, bbs.dbf, control.dbf) in /usr/bin/ or "
              "/home/ann/.\n"
              "Name the folder that holds one: bbsview DIR\n"
              "A sample issue is installed in /usr/share/bbsview/sample/: bbsview "
              "/usr/share/bbsview/sample/\n");
    EXPECT_EQ(NoIssueText({"/opt/b/"}, ""),
              "bbsview: no issue of the list (areas.dbf, bbs.dbf, control.dbf) in /opt/b/.\n"
              "Name the folder that holds one: bbsview DIR\n");
    // A folder's name cannot work on the terminal: ESC and a C1 byte shown.
    EXPECT_EQ(NoIssueText({"/tmp/\x1B[2J\x9B/"}, "/s\x07/"),
              "bbsview: no issue of the list (areas.dbf, bbs.dbf, control.dbf) in "
              "/tmp/\\x1b[2J\\x9b/.\n"
              "Name the folder that holds one: bbsview DIR\n"
              "A sample issue is installed in /s\\x07/: bbsview /s\\x07/\n");
}

TEST_F(IssueDir, FileCheckReportsTheFirstMissingTableInOrder) {
    EXPECT_EQ(CheckDataFiles(dir_), TFileError::AreasMissing);
    EXPECT_EQ(FileErrorText(TFileError::AreasMissing), "AREAS.DBF Missing");
    Touch("control.dbf");
    EXPECT_EQ(CheckDataFiles(dir_), TFileError::AreasMissing);  // areas and bbs missing: only areas is told
    Touch("AREAS.DBF");                  // names from DOS media are found too
    EXPECT_EQ(CheckDataFiles(dir_), TFileError::BbsMissing);
    Touch("bbs.dbf");
    EXPECT_EQ(CheckDataFiles(dir_), TFileError::None);
    fs::remove(dir_ + "control.dbf");
    EXPECT_EQ(CheckDataFiles(dir_), TFileError::ControlMissing);
    EXPECT_EQ(FileErrorText(TFileError::ControlMissing), "CONTROL.DBF Missing");
}

TEST_F(IssueDir, AlphaListSortsKeepsFirstOfANameAndSkipsDeletedRows) {
    WriteBoards({{{"Zeta", "1", "011", "Z. Sysop", "0"}},
                 {{"Alpha", "2", "012", "first", "5"}},
                 {{"Gone", "3", "011", "", "0"}, true},
                 {{"Alpha", "4", "011", "second", "0"}},
                 {{"alpha", "5", "011", "", "0"}}});
    auto list = LoadAlphaList(issue_);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"Alpha", "Zeta", "alpha"}));
    EXPECT_EQ(list->At(0).SYSOP.str(), "first");
    EXPECT_EQ(list->At(0).INDEX, 5);

    auto all = LoadAllBoards(issue_);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 4u);  // table order, duplicates kept, deleted row left out
    EXPECT_EQ((*all)[3]->NAME.str(), "alpha");
}

TEST_F(IssueDir, AreaBoardsMatchByPrefixOfTheAreaCode) {
    WriteBoards({{{"B", "1", "011", "", "0"}},
                 {{"A", "2", "012", "", "0"}},
                 {{"C", "3", "01", "", "0"}},
                 {{"D", "4", "011", "", "0"}, true}});
    EXPECT_EQ(Names(*LoadAreaBoards(issue_, "011")), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(*LoadAreaBoards(issue_, "01")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Names(*LoadAreaBoards(issue_, "")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(LoadAreaBoards(issue_, "099")->Empty());
}

// Without an INDEX column every board still loads (with no blurb): the missing
// column must not end the area's search after its first board.
TEST_F(IssueDir, AreaBoardsWithoutAnIndexColumnAreAllListed) {
    ASSERT_TRUE(WriteDbf(dir_ + "bbs.dbf", {{"NAME", 30}, {"AREA_C", 3}},
                         {{{"B", "011"}}, {{"Z", "012"}}, {{"A", "011"}}, {{"C", "011"}}}));
    const auto area = LoadAreaBoards(issue_, "011");
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(Names(*area), (std::vector<std::string>{"A", "B", "C"}));
    for (std::size_t i = 0; i < area->Count(); ++i) EXPECT_EQ(area->At(i).INDEX, 0);
}

TEST_F(IssueDir, MissingTablesGiveNoList) {
    EXPECT_FALSE(LoadAlphaList(issue_).has_value());
    EXPECT_FALSE(LoadAreaBoards(issue_, "011").has_value());
    EXPECT_FALSE(LoadAllBoards(issue_).has_value());
    EXPECT_FALSE(LoadAreas(issue_).has_value());
}

TEST_F(IssueDir, AreasComeInTableOrderWithoutDeletedRows) {
    WriteAreas({{{"021", "Cape Town", "Western Cape"}},
                {{"011", "Johannesburg", "Gauteng"}, true},
                {{"012", "Pretoria", "Tshwane"}}});
    auto areas = LoadAreas(issue_);
    ASSERT_TRUE(areas.has_value());
    ASSERT_EQ(areas->size(), 2u);
    EXPECT_EQ((*areas)[0].DESC.str(), "Cape Town");
    EXPECT_EQ((*areas)[1].AREA_C.str(), "012");
}

// A FIFO for bbs.txt is a file that cannot be read: the information window
// shows blank rows, a walk over many blurbs finds none, and neither waits for
// a writer.
TEST_F(IssueDir, ABlurbFileThatIsAFifoIsUnreadableWithoutWaiting) {
    const std::string fifo = dir_ + "bbs.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TBlurb b;
    b[0] = "unchanged";
    EXPECT_TRUE(bbstest::ReturnsWithoutAWriter(fifo, [&] { b = ReadBlurb(fifo, 1); }));
    for (const std::string& row : b) EXPECT_EQ(row, std::string(70, ' '));
    std::size_t records = 1;
    EXPECT_TRUE(bbstest::ReturnsWithoutAWriter(fifo, [&] {
        TBlurbFile file(fifo);
        file.LoadAll();
        records = file.RecordCount();
    }));
    EXPECT_EQ(records, 0u);
}

TEST_F(IssueDir, BlurbShowsWholeRecordsAndBlankRowsPastTheEnd) {
    std::string text;
    for (char c : std::string("abcdefg")) text += std::string(70, c);
    text += "partial";  // a record the file does not hold whole
    std::ofstream(dir_ + "bbs.txt", std::ios::binary) << text;

    TBlurb b = ReadBlurb(dir_ + "bbs.txt", 1);
    EXPECT_EQ(b[0], std::string(70, 'b'));
    EXPECT_EQ(b[4], std::string(70, 'f'));

    b = ReadBlurb(dir_ + "bbs.txt", 5);
    EXPECT_EQ(b[0], std::string(70, 'f'));
    EXPECT_EQ(b[1], std::string(70, 'g'));
    EXPECT_EQ(b[2], std::string(70, ' '));  // the partial record is not shown
    EXPECT_EQ(b[4], std::string(70, ' '));

    b = ReadBlurb(dir_ + "missing.txt", 0);
    EXPECT_EQ(b[0], std::string(70, ' '));
    b = ReadBlurb(dir_ + "bbs.txt", -1);  // INDEX taken as unsigned: far past the end
    EXPECT_EQ(b[0], std::string(70, ' '));
}
