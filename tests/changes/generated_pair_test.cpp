// Pairs of issues made by bbsview-mkissue: a month after (or before) a
// generated issue holds the shares of each kind it was asked for, the same
// seed gives the same month, and the comparison's properties hold on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "changes/changes.h"
#include "support/test_support.h"

#ifndef MKISSUE_PATH
#error "MKISSUE_PATH must name the built bbsview-mkissue"
#endif

namespace {

bool Mkissue(const std::vector<std::string>& args) {
    const bbstest::ProgramRun run = bbstest::RunProgram(MKISSUE_PATH, args, "/");
    EXPECT_EQ(run.err, "");
    return run.code == 0;
}

std::map<TChangeKind, std::size_t> Counts(const TIssueChanges& c) {
    return {{TChangeKind::New, c.New},
            {TChangeKind::Moved, c.Moved},
            {TChangeKind::Changed, c.Changed},
            {TChangeKind::Gone, c.Gone}};
}

class GeneratedPairTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.Ok());
        ASSERT_TRUE(Mkissue({"--synthetic", std::to_string(kBoards), base_}));
    }
    // More boards than the comparison reads in its first runs ahead, so that
    // the rows found by the reading threads are paired too.
    static constexpr int kBoards = 150000;
    bbstest::TempDir temp_;
    const std::string base_ = temp_.Sub("base");
};

TEST_F(GeneratedPairTest, MonthAfterAndBeforeHoldTheShares) {
    const std::string after = temp_.Sub("after");
    const std::string before = temp_.Sub("before");
    ASSERT_TRUE(Mkissue({"--month-after", base_, after, "--new", "4", "--gone", "8", "--moved",
                         "12", "--changed", "16", "--seed", "5"}));
    ASSERT_TRUE(Mkissue({"--month-before", base_, before, "--new", "4", "--gone", "8", "--moved",
                         "12", "--changed", "16", "--seed", "5"}));
    const std::map<TChangeKind, double> asked = {{TChangeKind::New, 0.04},
                                                 {TChangeKind::Gone, 0.08},
                                                 {TChangeKind::Moved, 0.12},
                                                 {TChangeKind::Changed, 0.16}};
    for (const auto& [earlier, later] : {std::pair{base_, after}, std::pair{before, base_}}) {
        SCOPED_TRACE(earlier + " -> " + later);
        const TCompareResult r = CompareIssues(TIssue(earlier), TIssue(later));
        ASSERT_EQ(r.Error, TCompareError::None);
        for (const auto& [kind, count] : Counts(*r.Changes)) {
            SCOPED_TRACE(ChangeKindName(kind));
            // Within a fifth of the share asked for; the duplicate names of
            // a generated issue cost a few moved boards.
            EXPECT_NEAR(static_cast<double>(count) / kBoards, asked.at(kind), asked.at(kind) / 5);
        }
    }
    // The month moves on and back.
    EXPECT_EQ(IssueMonthText(TIssue(after)), "April 1995");
    EXPECT_EQ(IssueMonthText(TIssue(before)), "February 1995");
}

TEST_F(GeneratedPairTest, SameSeedSameMonthAndPropertiesHold) {
    const std::string a = temp_.Sub("a"), b = temp_.Sub("b"), c = temp_.Sub("c");
    ASSERT_TRUE(Mkissue({"--month-after", base_, a, "--seed", "9"}));
    ASSERT_TRUE(Mkissue({"--month-after", base_, b, "--seed", "9"}));
    ASSERT_TRUE(Mkissue({"--month-after", base_, c, "--seed", "10"}));
    EXPECT_EQ(bbstest::ReadFile(a + "bbs.dbf"), bbstest::ReadFile(b + "bbs.dbf"));
    EXPECT_NE(bbstest::ReadFile(a + "bbs.dbf"), bbstest::ReadFile(c + "bbs.dbf"));

    const TCompareResult self = CompareIssues(TIssue(a), TIssue(b));
    ASSERT_EQ(self.Error, TCompareError::None);
    EXPECT_TRUE(self.Changes->Empty());

    const TCompareResult ac = CompareIssues(TIssue(a), TIssue(c));
    const TCompareResult ca = CompareIssues(TIssue(c), TIssue(a));
    ASSERT_EQ(ac.Error, TCompareError::None);
    ASSERT_EQ(ca.Error, TCompareError::None);
    EXPECT_EQ(ac.Changes->New, ca.Changes->Gone);
    EXPECT_EQ(ac.Changes->Gone, ca.Changes->New);
    EXPECT_EQ(ac.Changes->Moved, ca.Changes->Moved);
    EXPECT_EQ(ac.Changes->Changed, ca.Changes->Changed);
    // Old and new values swap, pair for pair: each pair named by its earlier
    // and its later name, in the direction of the first comparison.
    std::vector<std::string> forward, backward;
    for (const auto* r : {&ac, &ca}) {
        const TIssueChanges& changes = *r->Changes;
        TChangeDescriber describer(changes);
        for (const TBoardChange& ch : changes.Boards) {
            if (ch.Kind != TChangeKind::Moved && ch.Kind != TChangeKind::Changed) continue;
            const std::string was(changes.EarlierBoard(ch)->NAME.view());
            const std::string now(changes.Later->Row(ch.Later).NAME.view());
            std::string line = std::string(ChangeKindName(ch.Kind)) + " " +
                               (r == &ac ? was + "|" + now : now + "|" + was);
            for (const TColumnChange& col : describer.Describe(ch).Columns)
                line += r == &ac ? " " + col.Was + ">" + col.Now : " " + col.Now + ">" + col.Was;
            (r == &ac ? forward : backward).push_back(line);
        }
    }
    std::sort(forward.begin(), forward.end());
    std::sort(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    EXPECT_GT(forward.size(), 1000u);

    // With the later issue's names ordered first (as after an Alt-L), the
    // same boards in the same order.
    const TIssue later(c);
    const auto ordered = IssueBoardStore(later, true);
    ASSERT_NE(ordered, nullptr);
    ASSERT_NE(ordered->BuiltNameRanks(), nullptr);
    const TCompareResult warm = CompareIssues(TIssue(a), later);
    ASSERT_EQ(warm.Error, TCompareError::None);
    const auto rows = [](const TIssueChanges& changes) {
        std::vector<std::string> lines;
        for (const TBoardChange& ch : changes.Boards)
            lines.push_back(std::string(ChangeKindName(ch.Kind)) + " " + std::to_string(ch.Later) +
                            " " + std::to_string(ch.Earlier) + " " + std::to_string(ch.Columns) +
                            (ch.Blurb ? " blurb" : ""));
        return lines;
    };
    EXPECT_EQ(rows(*warm.Changes), rows(*ac.Changes));
}

}  // namespace
