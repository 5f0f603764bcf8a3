// Searching the sample issue in a real terminal: a keyword search and a
// criteria search over the whole list, then a search within an area's window
// and a merge into it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/board_lists.h"
#include "e2e_issue.h"
#include "model/issue.h"
#include "search/criteria.h"
#include "search/keyword.h"
#include "search/search_engine.h"
#include "tmux_session.h"
#include "ui/cp437.h"

namespace {

// What the program must find, worked out by the engine on the same files.
std::optional<TBbsCollection> Keyword(const std::string& dir, const std::string& word,
                                      const TBbsCollection* source = nullptr) {
    TCandidates candidates(source, TIssue(dir));
    std::optional<TBbsCollection> result;
    if (candidates.Open())
        CollectMatches(result, candidates, TKeywordTest::kColumns,
                       TKeywordTest(word, dir + "bbs.txt"));
    return result;
}

std::string Found(const std::optional<TBbsCollection>& c) {
    return std::to_string(c ? c->Count() : 0) + " record(s) found";
}

std::string Name(const TBbsCollection& c, std::size_t i) {
    return ui::Cp437ToUtf8(c.At(i).NAME.str());
}

TEST(SearchE2E, KeywordCriteriaWithinAnAreaAndMerge) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());
    const std::string dir = issue.Dir();

    const TIssue sample(dir);
    const auto keyword = Keyword(dir, "tunnel");
    std::optional<TBbsCollection> fidonet;
    {
        const TCriteria* c = CriteriaFor(TSearchKind::Network);
        TCandidates candidates(nullptr, sample);
        ASSERT_TRUE(candidates.Open());
        CollectMatches(fidonet, candidates, c->columns,
                       [c](const TBbsRecord& b) { return c->test(0x01, b); });
    }
    const auto areas = LoadAreas(sample);
    ASSERT_TRUE(areas && areas->size() >= 2);
    const TAreaRecord& area = (*areas)[1];
    const auto areaBoards = LoadAreaBoards(sample, area.AREA_C.view());
    ASSERT_TRUE(areaBoards.has_value());
    const auto within = Keyword(dir, "the", &*areaBoards);
    ASSERT_TRUE(keyword && fidonet && within);
    // The searches must find something, and within the area not everything.
    ASSERT_GT(within->Count(), 1u);
    ASSERT_LT(within->Count(), areaBoards->Count());
    TBbsCollection afterMerge;
    afterMerge.MergeCopies(within->Items());
    afterMerge.MergeCopies(keyword->Items());
    ASSERT_GT(afterMerge.Count(), within->Count());
    const std::string title = area.DESC.str() + " - " + area.NARR.str();

    TmuxSession s(issue.Program(), dir);
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();

    // Keyword, no window open: straight to the dialog, the result in a window.
    s.Keys("M-s k");
    ASSERT_TRUE(s.WaitFor("Keyword Search")) << s.Screen();
    s.Literal("TUNNEL");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(Found(keyword))) << Found(keyword) << "\n" << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Search Result")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(Name(*keyword, 0))) << s.Screen();

    // Network, with a window open: "Search All", then Fidonet checked.
    s.Keys("M-s n");
    ASSERT_TRUE(s.WaitFor("Search Option")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Search Criteria")) << s.Screen();
    EXPECT_TRUE(s.WaitFor("[ ] Fidonet")) << s.Screen();
    s.Keys("Space");
    ASSERT_TRUE(s.WaitFor("[X] Fidonet")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(Found(fidonet))) << Found(fidonet) << "\n" << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Message")) << s.Screen();
    s.Keys("Escape");  // the network result
    s.Keys("Escape");  // the keyword result
    ASSERT_TRUE(s.WaitGone("Search Result")) << s.Screen();

    // An area's window, searched within: its title stays.
    s.Keys("M-a");
    ASSERT_TRUE(s.WaitFor("Choose Area")) << s.Screen();
    s.Keys("Down");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(title)) << title << "\n" << s.Screen();
    s.Keys("M-s k");
    ASSERT_TRUE(s.WaitFor("Search Option")) << s.Screen();
    s.Keys("Down");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Keyword Search")) << s.Screen();
    s.Literal("the");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(Found(within))) << Found(within) << "\n" << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Message")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(title)) << s.Screen();
    EXPECT_TRUE(s.WaitFor(Name(*within, 0))) << s.Screen();

    // Merged into it: the boards found elsewhere join the list.
    s.Keys("M-s k");
    ASSERT_TRUE(s.WaitFor("Search Option")) << s.Screen();
    s.Keys("Down");
    s.Keys("Down");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Keyword Search")) << s.Screen();
    s.Literal("tunnel");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(Found(keyword))) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Message")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(title)) << s.Screen();
    for (std::size_t i = 0; i < 3 && i < afterMerge.Count(); ++i)
        EXPECT_TRUE(s.WaitFor(Name(afterMerge, i))) << Name(afterMerge, i) << "\n" << s.Screen();
    EXPECT_EQ(s.Screen().find("Search Result"), std::string::npos);

    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
