/*
 * Calls CompareIssues directly on the May/June fixture and checks how boards are paired and sorted
 * into new, moved, changed and gone. It also checks the counts and per-table read reports, and the
 * old and new values that TChangeDescriber gives. Further cases cover a missing bbs.txt, a
 * cut-short table, bad folders returned as TCompareError values, and the progress and stop
 * callbacks. Property tests over random issue pairs then check two things. Comparing an issue with
 * a copy of itself lists nothing. Swapping the sides swaps new and gone, while moved and changed
 * keep the same pairs and columns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "changes/changes.h"
#include "changes_fixture.h"
#include "model/board_schema.h"
#include "support/test_support.h"

namespace {

using bbstest::Board;
using bbstest::Row;

// One line per listed board: its mark, its name as it stands, the columns
// that differ and "blurb" when the blurb does.
std::vector<std::string> Lines(const TIssueChanges& c) {
    std::vector<std::string> lines;
    for (const TBoardChange& b : c.Boards) {
        // c.Board(b) gives the row that represents the listed board. For a gone board that is its
        // earlier row, as the Kilo check in DescribesOldAndNewValues shows.
        std::string line =
            std::string(1, ChangeMarker(b.Kind)) + " " + std::string(c.Board(b).NAME.view());
        // Tests every schema column against the change's ColumnDiffers and appends the names of
        // the columns that differ, in schema order.
        for (std::size_t k = 0; k < kBoardColumnCount; ++k)
            if (b.ColumnDiffers(static_cast<TBoardColumnId>(k)))
                line += " " + std::string(kBoardColumns[k].name);
        if (b.Blurb) line += " blurb";
        lines.push_back(line);
    }
    return lines;
}

class ComparePairTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.Ok());
        ASSERT_TRUE(bbstest::WriteIssue(earlierDir_, changes_fixture::Earlier()));
        ASSERT_TRUE(bbstest::WriteIssue(laterDir_, changes_fixture::Later()));
    }
    // Each call opens both folders afresh, so a test that rewrites or deletes files before calling
    // it sees the new contents.
    TCompareResult Compare() const { return CompareIssues(TIssue(earlierDir_), TIssue(laterDir_)); }

    bbstest::TempDir temp_;
    const std::string earlierDir_ = temp_.Sub("may");
    const std::string laterDir_ = temp_.Sub("june");
};

// This is the pairing worked through on the fixture. Delta's and Golf's numbers change digits, so
// they count as moved. Echo One's number keeps the same digits in a new layout, so it counts as
// changed. The Echo pair sharing "555 5000" pair in table order, and Echo Two is paired despite
// its new name. Golf, with no digit, pairs with " golf " by name. The earlier Foxtrot matches
// neither later Foxtrot, so it is gone and both are new. Juliet was deleted earlier, so it is new;
// Kilo is deleted later, so it is gone.
TEST_F(ComparePairTest, ListsEachKindInItsGroupByName) {
    const TCompareResult r = Compare();
    ASSERT_EQ(r.Error, TCompareError::None);
    const TIssueChanges& c = *r.Changes;
    EXPECT_EQ(Lines(c), (std::vector<std::string>{
                            "+ FOXTROT",
                            "+ Foxtrot",
                            "+ Juliet",
                            "+ Lima",
                            ">  golf NAME NUMBER",
                            "> Delta NUMBER SYSOP",
                            "~ Bravo HOURS",
                            "~ Echo One NUMBER",
                            "~ Echo Two Renamed NAME NUMBER",
                            "~ India blurb",
                            "- Charlie",
                            "- Foxtrot",
                            "- Kilo",
                        }));
    EXPECT_EQ(std::tie(c.New, c.Moved, c.Changed, c.Gone),
              std::make_tuple(std::size_t{4}, std::size_t{2}, std::size_t{4}, std::size_t{3}));
    // The month comes from the earlier control row, which holds "5" and "1994".
    EXPECT_EQ(c.EarlierMonth, "May 1994");
    EXPECT_TRUE(c.BlurbsCompared());
    EXPECT_FALSE(c.EarlierReport.CutShort);
    // The earlier table has 12 rows and the later one 13; deleted Juliet and deleted Kilo drop
    // them to 11 and 12 read. The nine kept earlier rows are the 2 moved + 4 changed + 3 gone
    // boards.
    EXPECT_EQ(c.EarlierReport.BoardsRead, 11u);  // the deleted row takes no part
    EXPECT_EQ(c.LaterReport.BoardsRead, 12u);
    // Only the earlier rows the list names are kept.
    EXPECT_EQ(c.Earlier->RowCount(), 9u);
}

// Describe gives three things for a board. Columns holds the column with its was and now text.
// Lines holds the differing blurb lines, indexed from 0, so the test adds 1. WasBlurb holds the
// earlier blurb, and it is filled only for India here. Values keep leading spaces but lose
// trailing ones.
TEST_F(ComparePairTest, DescribesOldAndNewValues) {
    const TCompareResult r = Compare();
    ASSERT_EQ(r.Error, TCompareError::None);
    const TIssueChanges& c = *r.Changes;
    TChangeDescriber describer(c);
    std::map<std::string, std::vector<std::string>> described;
    for (const TBoardChange& b : c.Boards) {
        const TChangeDetails d = describer.Describe(b);
        // Boards are keyed by their mark and their name. For moved and changed boards that is the
        // later name, so Golf's key keeps the leading space of " golf ".
        std::vector<std::string>& lines =
            described[std::string(1, ChangeMarker(b.Kind)) + std::string(c.Board(b).NAME.view())];
        for (const TColumnChange& col : d.Columns)
            lines.push_back(std::string(kBoardColumns[col.Column].name) + ": " + col.Was + " | " +
                            col.Now);
        for (const TBlurbLineChange& l : d.Lines)
            lines.push_back("line " + std::to_string(l.Line + 1) + ": " + l.Was + " | " + l.Now);
        if (!d.WasBlurb.empty()) lines.push_back("was " + d.WasBlurb[0] + "/" + d.WasBlurb[1]);
    }
    EXPECT_EQ(described["~Bravo"], (std::vector<std::string>{"HOURS: 24hrs | 18-06"}));
    EXPECT_EQ(described[">Delta"],
              (std::vector<std::string>{"NUMBER: (011) 555-4000 | (011) 555-4001",
                                        "SYSOP: Dee | Dee Dee"}));
    EXPECT_EQ(described["> golf"],
              (std::vector<std::string>{"NAME: Golf |  golf", "NUMBER: none | 555-7000"}));
    EXPECT_EQ(described["~Echo Two Renamed"],
              (std::vector<std::string>{"NAME: Echo Two | Echo Two Renamed",
                                        "NUMBER: 555 5000 | 555-5000"}));
    EXPECT_EQ(described["~India"], (std::vector<std::string>{"line 2: old hours | new hours",
                                                             "was India's blurb/old hours"}));
    // New and gone boards carry no details: an empty entry is made only by the operator[] lookup.
    EXPECT_TRUE(described["+Lima"].empty());
    EXPECT_TRUE(described["-Charlie"].empty());
    // A gone board stands as it last was.
    const auto gone = std::find_if(c.Boards.begin(), c.Boards.end(), [&](const TBoardChange& b) {
        return b.Kind == TChangeKind::Gone && c.Board(b).NAME.view() == "Kilo";
    });
    ASSERT_NE(gone, c.Boards.end());
    EXPECT_EQ(c.Board(*gone).NUMBER.view(), "555-1200");
}

// Each pass rewrites both issues because the previous pass deleted a bbs.txt. Then only one side's
// bbs.txt is removed. Missing either file stops all blurb comparison.
TEST_F(ComparePairTest, WithoutABlurbFileBlurbsAreNotCompared) {
    for (const std::string& dir : {earlierDir_, laterDir_}) {
        SCOPED_TRACE(dir);
        ASSERT_TRUE(bbstest::WriteIssue(earlierDir_, changes_fixture::Earlier()));
        ASSERT_TRUE(bbstest::WriteIssue(laterDir_, changes_fixture::Later()));
        ASSERT_EQ(::unlink((dir + "bbs.txt").c_str()), 0);
        const TCompareResult r = Compare();
        ASSERT_EQ(r.Error, TCompareError::None);
        EXPECT_FALSE(r.Changes->BlurbsCompared());
        // EarlierBlurbsRead is true only in the pass that deleted the later file.
        EXPECT_EQ(r.Changes->EarlierBlurbsRead, dir != earlierDir_);
        EXPECT_EQ(r.Changes->Changed, 3u);  // India's blurb is not looked at
    }
}

// With the earlier table cut after 3 boards, only Alpha, Bravo and Charlie take part. Bravo's
// hours give the single change, and Alpha is unchanged.
TEST_F(ComparePairTest, CutShortTableComparesTheBoardsRead) {
    ASSERT_TRUE(bbstest::CutTableShort(earlierDir_ + "bbs.dbf", 3));
    const TCompareResult r = Compare();
    ASSERT_EQ(r.Error, TCompareError::None);
    EXPECT_TRUE(r.Changes->EarlierReport.CutShort);
    EXPECT_EQ(r.Changes->EarlierReport.BoardsRead, 3u);
    EXPECT_FALSE(r.Changes->LaterReport.CutShort);
    // Alpha, Bravo and Charlie were read: Charlie is the only one gone.
    EXPECT_EQ(r.Changes->Gone, 1u);
    EXPECT_EQ(r.Changes->Changed, 1u);
}

// Each bad pair must come back as an error value with no Changes and a non-empty error text.
// Folder names which folder failed, and it is empty for SameIssue.
TEST_F(ComparePairTest, BadInputIsToldAsAValue) {
    const std::string empty = temp_.Sub("empty");
    const std::string garbage = temp_.Sub("garbage");
    ASSERT_TRUE(bbstest::WriteFile(garbage + "bbs.dbf", "not a table"));
    // There are three spellings of one issue: a trailing "./", a symlinked folder, and a hard link
    // to the May table under an upper-case name. Each must be reported as SameIssue.
    ASSERT_EQ(::symlink(earlierDir_.c_str(), (temp_ / "link").c_str()), 0);
    const std::string copy = temp_.Sub("copy");
    ASSERT_EQ(::link((earlierDir_ + "bbs.dbf").c_str(), (copy + "BBS.DBF").c_str()), 0);
    struct Case {
        std::string earlier, later;
        TCompareError error;
        std::string folder;
    };
    const Case cases[] = {
        {temp_ / "none/", laterDir_, TCompareError::NoFolder, temp_ / "none/"},
        {earlierDir_, temp_ / "none/", TCompareError::NoFolder, temp_ / "none/"},
        {empty, laterDir_, TCompareError::NoIssue, empty},
        {earlierDir_, empty, TCompareError::NoIssue, empty},
        {earlierDir_, earlierDir_ + "./", TCompareError::SameIssue, ""},
        {temp_ / "link/", earlierDir_, TCompareError::SameIssue, ""},
        {copy, earlierDir_, TCompareError::SameIssue, ""},
        {garbage, laterDir_, TCompareError::TableUnreadable, garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier + " " + c.later);
        const TCompareResult r = CompareIssues(TIssue(c.earlier), TIssue(c.later));
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(r.Folder, c.folder);
        EXPECT_EQ(r.Changes, nullptr);
        EXPECT_FALSE(CompareErrorText(r.Error).empty());
    }
}

// The progress callback receives (done, total). done must never decrease and must end equal to a
// non-zero total. A stop callback that returns true at once yields Stopped and no Changes.
TEST_F(ComparePairTest, StopAndProgress) {
    uint64_t lastDone = 0, lastTotal = 0;
    const TCompareResult done =
        CompareIssues(TIssue(earlierDir_), TIssue(laterDir_), [&](uint64_t d, uint64_t t) {
            EXPECT_GE(d, lastDone);
            lastDone = d;
            lastTotal = t;
        });
    ASSERT_EQ(done.Error, TCompareError::None);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_GT(lastTotal, 0u);
    const TCompareResult stopped =
        CompareIssues(TIssue(earlierDir_), TIssue(laterDir_), {}, [] { return true; });
    EXPECT_EQ(stopped.Error, TCompareError::Stopped);
    EXPECT_EQ(stopped.Changes, nullptr);
}

// ---- properties over generated pairs ----

// An issue of random boards from small pools, so that numbers and names
// repeat, with deleted rows and blurbs.
bbstest::Issue RandomIssue(std::mt19937& rng, int boards) {
    std::uniform_int_distribution<int> pick(0, 99);
    bbstest::Issue issue;
    std::vector<std::vector<std::string>> blurbs;
    // Blurbs puts the five empty records of INDEX 0 first, so blurb k starts at record 5*(k+1).
    // For example, INDEX "5" names "blurb 0". The odd and even second lines differ only in
    // trailing spaces.
    for (int k = 0; k < 8; ++k)
        blurbs.push_back({"blurb " + std::to_string(k), k % 2 ? "line" : "line  "});
    issue.blurbs = changes_fixture::Blurbs(blurbs);
    for (int i = 0; i < boards; ++i) {
        // The one draw n drives two choices. n%3 == 0 (about a third) gives the name a leading
        // space. n < 10 (about 10%) makes the board unlisted, with a name unique by its row.
        const int n = pick(rng);
        Board b;
        b.name = std::string(n % 3 == 0 ? " " : "") + (pick(rng) < 50 ? "Board " : "BOARD ") +
                 std::to_string(pick(rng) % 40);
        // A board without a number can be told only by its name: two such
        // of one name would be new and gone even beside themselves.
        if (n < 10) b.name = "Unlisted " + std::to_string(i);
        // Numbers come from a pool of 50 and names from 40 numbers in two cases, so pairs collide
        // often.
        b.number = n < 10 ? "unlisted" : "555-" + std::to_string(pick(rng) % 50);
        b.hours = pick(rng) < 50 ? "24hrs" : "18-06";
        b.sysop = pick(rng) < 80 ? "Sam" : "Kim";
        // INDEX is 0 to 40 in steps of 5, covering the empty block and all eight blurbs. About 5%
        // of rows are deleted.
        b.index = std::to_string(5 * (pick(rng) % 9));
        b.deleted = pick(rng) < 5;
        issue.boards.push_back(Row(b));
    }
    return issue;
}

// A listed board by its values on each side, so that two comparisons can be
// matched whatever rows they keep.
std::string Key(const TBbsRecord* r) {
    // A missing side becomes "none". Text columns are joined with '|', and numeric columns are
    // appended as bare decimals.
    if (r == nullptr) return "none";
    std::string key;
    // ForEachBoardColumn passes each column index as a type, so K is a compile-time constant for
    // BoardField and kIsTextColumn.
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>)
            key += std::string(BoardField<K>(*r).view()) + "|";
        else
            key += std::to_string(BoardField<K>(*r));
    });
    return key;
}

// Collects one entry per board of the given kind: the earlier key, the later key, the Columns mask
// and the blurb flag. Later == UINT32_MAX marks a board with no later row. swap exchanges the two
// sides, so a reversed comparison's entries read in the forward direction.
std::multiset<std::string> Listed(const TIssueChanges& c, TChangeKind kind, bool swap) {
    std::multiset<std::string> out;
    for (const TBoardChange& b : c.Boards) {
        if (b.Kind != kind) continue;
        const TBbsRecord* later = b.Later != UINT32_MAX ? &c.Later->Row(b.Later) : nullptr;
        const TBbsRecord* earlier = c.EarlierBoard(b);
        if (swap) std::swap(later, earlier);
        out.insert(Key(earlier) + " -> " + Key(later) + " " + std::to_string(b.Columns) +
                   (b.Blurb ? " blurb" : ""));
    }
    return out;
}

// For each size, three folders are made: a, b, and a2, a byte copy of a. a2 is a separate folder,
// so the comparison runs instead of stopping at SameIssue, and it must list nothing.
TEST(CompareProperties, SelfIsEmptyAndReversalSwaps) {
    bbstest::TempDir temp;
    ASSERT_TRUE(temp.Ok());
    std::size_t listed = 0;
    // The last pair is read in more than one run of rows.
    for (const int boards : {1, 30, 200, 200, 200, 70000}) {
        SCOPED_TRACE(boards);
        // listed grows after each pair, so the three 200-board runs draw different issues.
        std::mt19937 rng(static_cast<unsigned>(boards + listed));
        const std::string a = temp.Sub("a" + std::to_string(listed));
        const std::string b = temp.Sub("b" + std::to_string(listed));
        const std::string a2 = temp.Sub("c" + std::to_string(listed));
        ASSERT_TRUE(bbstest::WriteIssue(a, RandomIssue(rng, boards)));
        ASSERT_TRUE(bbstest::WriteIssue(b, RandomIssue(rng, boards)));
        // The same issue in another folder.
        ASSERT_TRUE(bbstest::WriteFile(a2 + "bbs.dbf", bbstest::ReadFile(a + "bbs.dbf")));
        ASSERT_TRUE(bbstest::WriteFile(a2 + "bbs.txt", bbstest::ReadFile(a + "bbs.txt")));

        const TCompareResult self = CompareIssues(TIssue(a), TIssue(a2));
        ASSERT_EQ(self.Error, TCompareError::None);
        EXPECT_TRUE(self.Changes->Empty()) << ::testing::PrintToString(Lines(*self.Changes));

        const TCompareResult ab = CompareIssues(TIssue(a), TIssue(b));
        const TCompareResult ba = CompareIssues(TIssue(b), TIssue(a));
        ASSERT_EQ(ab.Error, TCompareError::None);
        ASSERT_EQ(ba.Error, TCompareError::None);
        // Reversal must map each new board of a→b to a gone board of b→a with the same keys and
        // mask, and map moved and changed boards to themselves.
        EXPECT_EQ(Listed(*ab.Changes, TChangeKind::New, false),
                  Listed(*ba.Changes, TChangeKind::Gone, true));
        EXPECT_EQ(Listed(*ab.Changes, TChangeKind::Gone, false),
                  Listed(*ba.Changes, TChangeKind::New, true));
        EXPECT_EQ(Listed(*ab.Changes, TChangeKind::Moved, false),
                  Listed(*ba.Changes, TChangeKind::Moved, true));
        EXPECT_EQ(Listed(*ab.Changes, TChangeKind::Changed, false),
                  Listed(*ba.Changes, TChangeKind::Changed, true));
        listed += ab.Changes->Boards.size();
        // The product is non-zero only when every one of the four counts is at least 1.
        if (boards == 200) {
            // Pools this small give every kind.
            EXPECT_GT(ab.Changes->New * ab.Changes->Moved * ab.Changes->Changed * ab.Changes->Gone,
                      0u);
        }
    }
}

}  // namespace
