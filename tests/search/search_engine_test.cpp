// The search engine and its board tests on real files in a temporary folder.
#include "search/search_engine.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../model/board_test_util.h"
#include "base/ascii.h"
#include "model/bbs_collection.h"
#include "model/blurb.h"
#include "model/code_tables.h"
#include "search/criteria.h"
#include "search/keyword.h"
#include "search_fixture.h"
#include "table/dbf_table.h"

namespace searchtest {
namespace {

// Board names of a collection in its own order, so that results can be compared as plain lists.
std::vector<std::string> Names(const TBbsCollection& c) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < c.Count(); ++i) out.push_back(c.At(i).NAME.str());
    return out;
}

// Compares the two collections position by position, so both the boards and their order must
// agree; it stops at once if the counts differ.
void ExpectSameCollection(const TBbsCollection& want, const TBbsCollection& got) {
    ASSERT_EQ(want.Count(), got.Count());
    for (std::size_t i = 0; i < want.Count(); ++i)
        ExpectSameBoard(want.At(i), got.At(i), "board " + std::to_string(i));
}

// Every live row of bbs.dbf through LoadBoard, in table order.
TBoardList LiveRows(const TIssue& issue) {
    // Reads bbs.dbf directly through TDbfTable and LoadBoard, with no search code in between, so
    // these rows serve as the expected candidates; the loop ends at the first status other than
    // Ok, which comes early in a table that is cut short.
    TBoardList rows;
    TDbfTable t(issue.Path(TIssueFile::Bbs));
    t.Open();
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
        auto b = std::make_unique<TBbsRecord>();
        LoadBoard(*b, t);
        rows.push_back(std::move(b));
    }
    return rows;
}

// A whole-table (null source) or list search with the test.
template <typename Test>
TSearchEnd Search(const TIssue& issue, std::optional<TBbsCollection>& result,
                  const TBbsCollection* source, uint16_t columns, Test&& test) {
    // The candidates are opened before CollectMatches runs; a table that cannot be opened becomes
    // TableUnreadable before any board is tested.
    TCandidates candidates(source, issue);
    if (!candidates.Open()) return TSearchEnd::TableUnreadable;
    return CollectMatches(result, candidates, columns, test);
}

// ---- the keyword test ----

// bbs.txt for the keyword cases: the INDEX 0 block, then a blurb at 5 with a
// line ending in a word, a byte above 127, a word split over records 7 and 8,
// and a sixth record after it; the file ends inside record 12.
class KeywordRules : public SearchIssue {
  protected:
    // Record i of bbs.txt is element i, and the second argument is written after record 11, so
    // record 12 is never whole. A blurb is five records from INDEX: INDEX 5 covers records 5 to 9,
    // so it holds the word split over 7 and 8 and the gold of record 9, but not record 10.
    void SetUp() override {
        SearchIssue::SetUp();
        WriteBlurbs({"No further information is listed. hidden", "", "", "", "",
                     "Welcome to the Castle", "Caf\x82 for callers", std::string(67, '.') + "zep",
                     "pelin airship", "fifth line gold", "sixth beyond", "eleventh whole"},
                    "partial word");
    }
};

// One keyword check: the keyword, the board, whether bbs.txt is given (an empty path when blurbs
// is false) and the expected answer.
struct KeywordCase {
    const char* what;
    std::string keyword;
    TBbsRecord board;
    bool blurbs;  // bbs.txt searched
    bool matches;
};

// The trailing-blank cases rely on the name losing its trailing blanks while a blurb line keeps
// the blanks after its text. INDEX 8 reads records 8 to 12, where 11 is the last whole one and 12
// is cut. INDEX -1 must land far past the end, not before the start.
TEST_F(KeywordRules, TableOfCases) {
    const KeywordCase cases[] = {
        {"small letters find capitals in the name", "bbs", Board("Castle BBS"), true, true},
        {"and in the sysop", "bbs", Board("Quiet", "BBS Team"), true, true},
        {"any mixture of case", "cAsTlE b", Board("castle BBS"), true, true},
        {"no match anywhere", "modem", Board("Castle BBS", "Ivan"), true, false},
        {"a byte above 127 matches itself", "\x82", Board("Caf\x82 Net"), true, true},
        {"but not its capital", "\x90", Board("Caf\x82 Net"), true, false},
        {"a to z fold around it", "CAF\x82", Board("caf\x82 net"), true, true},
        {"trailing blank: the name lost its blanks", "Castle ", Board("Modem Castle"), true, false},
        {"trailing blank: the blurb line kept them", "Castle ", Board("Modem Castle", "", 5), true,
         true},
        {"empty keyword: a name", "", Board("X"), true, true},
        {"empty keyword: a sysop", "", Board("", "Y"), true, true},
        {"empty keyword: a blurb", "", Board("", "", 5), true, true},
        {"empty keyword: nothing at all", "", Board("", "", 0), true, false},
        {"empty keyword: a blurb not searched", "", Board("", "", 5), false, false},
        {"INDEX 0 has no blurb", "hidden", Board("Z", "", 0), true, false},
        {"a word split over two records", "zeppelin", Board("Z", "", 5), true, false},
        {"its first part", "ZEP", Board("Z", "", 5), true, true},
        {"its second part", "pelin", Board("Z", "", 5), true, true},
        {"the fifth record", "gold", Board("Z", "", 5), true, true},
        {"not a sixth", "sixth", Board("Z", "", 5), true, false},
        {"a blurb not searched", "gold", Board("Z", "", 5), false, false},
        {"the last whole record", "eleventh", Board("Z", "", 8), true, true},
        {"not the record the file ends inside", "partial", Board("Z", "", 8), true, false},
        {"a missing record is no blank line", " ", Board("Z", "", 12), true, false},
        {"far past the end", " ", Board("Z", "", 300), true, false},
        {"INDEX read as unsigned", " ", Board("Z", "", -1), true, false},
    };
    // Each case gets a fresh TKeywordTest, so the state of its blurb file does not carry from one
    // case to the next.
    for (const KeywordCase& c : cases) {
        TKeywordTest test(c.keyword, c.blurbs ? BlurbPath() : std::string());
        EXPECT_EQ(test.KeywordMatches(c.board), c.matches) << c.what;
    }
}

// The blurb file is opened only when a board with a nonzero INDEX is tested: three boards at INDEX
// 0 leave it closed, and the first board at 5 opens it.
TEST_F(KeywordRules, IndexZeroNeverOpensTheBlurbFile) {
    TKeywordTest test("hidden", BlurbPath());
    for (const char* name : {"A", "B", "C"}) EXPECT_FALSE(test.KeywordMatches(Board(name)));
    EXPECT_FALSE(test.BlurbFileOpened());
    EXPECT_FALSE(test.KeywordMatches(Board("D", "", 5)));
    EXPECT_TRUE(test.BlurbFileOpened());
}

// Only a to z are folded: '[' and '{', like '@' and '`', differ by the same 32 as a case pair but
// must not match. An empty keyword matches any non-empty text and nothing in an empty one, and a
// keyword longer than the text never matches.
TEST(ContainsKeyword, FoldsOnlyAToZ) {
    EXPECT_TRUE(ContainsKeyword("The Beacon BBS", "beacon"));
    EXPECT_TRUE(ContainsKeyword(std::string(100, 'x') + "ABC", "abc"));  // past the short buffer
    EXPECT_FALSE(ContainsKeyword("[at]", "{AT}"));  // 0x5B and 0x7B are not a case pair
    EXPECT_FALSE(ContainsKeyword("@", "`"));
    EXPECT_TRUE(ContainsKeyword("x", ""));
    EXPECT_FALSE(ContainsKeyword("", ""));
    EXPECT_FALSE(ContainsKeyword("ab", "abc"));
}

// Against upper-casing both and searching, on random texts of case pairs,
// near misses ('@' and '`', '[' and '{'), high bytes and NULs, with keywords
// taken from the text at every place, so that matches at the word edges and
// the last possible place are covered.
TEST(ContainsKeyword, AgreesWithFoldingBothAndSearching) {
    // Fourteen bytes, the near misses and a NUL among them; pick(n) draws from 0 to n inclusive,
    // so pick(size - 1) can reach every byte.
    const std::string alphabet = std::string("aAbBzZ@`[{ ") + '\x82' + '\xE9' + '\0';
    // The reference folds only small letters to capitals, the same rule as the code under test,
    // and then uses a plain find.
    auto fold = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    };
    // A fixed seed keeps the 4000 cases the same on every run.
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text(pick(80), ' ');
        for (char& c : text) c = alphabet[pick(alphabet.size() - 1)];
        std::string keyword;
        // Even rounds cut a keyword of 1 to 6 bytes out of the text, never past its end (with 3
        // bytes and a start at 2, the length is 1), and turn some small letters into capitals. Odd
        // rounds make 0 to 4 random bytes, which are often missing from the text or empty.
        if (!text.empty() && round % 2 == 0) {
            const std::size_t at = pick(text.size() - 1);
            keyword = text.substr(at, 1 + pick(std::min<std::size_t>(5, text.size() - at - 1)));
            for (char& c : keyword)
                if (pick(1) == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        } else {
            keyword.resize(pick(4));
            for (char& c : keyword) c = alphabet[pick(alphabet.size() - 1)];
        }
        // An empty keyword matches exactly when the text is not empty, as in the fixed cases.
        const bool expected =
            keyword.empty() ? !text.empty() : fold(text).find(fold(keyword)) != std::string::npos;
        found += expected;
        ASSERT_EQ(ContainsKeyword(text, keyword), expected)
            << "text " << testing::PrintToString(text) << " keyword "
            << testing::PrintToString(keyword);
    }
    // The even rounds can give at most 2000 matches, so passing also needs odd rounds that match.
    EXPECT_GT(found, 2000);  // the table holds matches, not only misses
}

// ---- the engine ----

TEST_F(SearchIssue, FirstRowOfANameWinsAndDeletedRowsAreNoCandidates) {
    // Row 1 is deleted, so row 2 is the first live Twin and row 4 is a later duplicate that must
    // be dropped; the deleted Gone never appears. The fifth argument ends up in NUMBER, which
    // identifies the Twin that was kept.
    WriteBoards({BoardRow("Twin", "", "0", {}, "row 1 (deleted)", true),
                 BoardRow("Twin", "", "0", {}, "row 2"), BoardRow("Alpha"),
                 BoardRow("Twin", "", "0", {}, "row 4"), BoardRow("Gone", "", "0", {}, "x", true)});
    std::optional<TBbsCollection> result;
    const auto all = [](const TBbsRecord&) { return true; };
    ASSERT_EQ(Search(issue_, result, nullptr, bcName, all), TSearchEnd::Found);
    // The result is ordered by name, not by table position: Alpha, from row 3, comes before Twin.
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"Alpha", "Twin"}));
    EXPECT_EQ(result->At(1).NUMBER.view(), "row 2");
}

// Names from a small pool, so that many rows share a name; blurbs at random
// records of a bbs.txt that holds every record they name.
class RandomIssue : public SearchIssue {
  protected:
    // The 600 rows take names from six stems, some differing only in case, and about half get a
    // number from 0 to 19 appended, so there are at most 126 names and many repeats. One row in
    // three has INDEX 0, the rest 5 to 200 in steps of 5, and one row in ten is deleted. bbs.txt
    // gets 205 records, so a blurb at 200 has all five of its records, 200 to 204.
    void Write(unsigned seed) {
        std::mt19937 rng(seed);
        const char* const stems[] = {"Alpha", "alpha", "Beacon", "Caf\x82", "Delta Link", " Lead"};
        const char* const sysops[] = {"", "Ann", "Bob Beacon", "Zed"};
        const char* const words[] = {"modem", "files", "beacon", "doors", "GIFs"};
        std::vector<DbfRow> rows;
        for (int i = 0; i < 600; ++i) {
            std::string name = stems[rng() % 6];
            if (rng() % 2) name += " " + std::to_string(rng() % 20);
            const int index = rng() % 3 == 0 ? 0 : 5 * (1 + static_cast<int>(rng() % 40));
            rows.push_back(BoardRow(name, sysops[rng() % 4], std::to_string(index), {},
                                    "row " + std::to_string(i), rng() % 10 == 0));
        }
        WriteBoards(rows);
        std::vector<std::string> records;
        for (int r = 0; r < 5 * 41; ++r)
            records.push_back(rng() % 4 == 0 ? std::string("about ") + words[rng() % 5] : "");
        WriteBlurbs(records);
    }
};

// What the keyword test must answer, by the rule written out the slow way.
bool Reference(const TBbsRecord& b, const std::string& keyword, const std::string& blurbPath) {
    // Upper-cases both sides with ascii::UpperText and tests the name, then the sysop, then each
    // line ReadBlurb gives; the blurb is skipped when INDEX is 0.
    const std::string key = ascii::UpperText(keyword);
    const auto has = [&](std::string_view text) {
        return key.empty() ? !text.empty() : ascii::UpperText(text).find(key) != std::string::npos;
    };
    if (has(b.NAME.view()) || has(b.SYSOP.view())) return true;
    if (b.INDEX == 0) return false;
    for (const std::string& line : ReadBlurb(blurbPath, b.INDEX))
        if (has(line)) return true;
    return false;
}

// For each seed and keyword, the expected result comes from inserting every board the reference
// accepts into a fresh collection. This is done once over the rows in table order and once over
// the collection alpha. The results are compared with the engine's whole-table search and with its
// search within alpha.
TEST_F(RandomIssue, ResultEqualsInsertingTheMatchesOneByOne) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Write(seed);
        const TBoardList rows = LiveRows(issue_);
        TBbsCollection alpha;
        for (const auto& b : rows) alpha.Insert(std::make_unique<TBbsRecord>(*b));
        for (const std::string keyword : {"beacon", "", "ALPHA", "\x82", "gifs", " 1"}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", keyword '" + keyword + "'");
            // Whole table: rows in file order.
            TBbsCollection want;
            for (const auto& b : rows)
                if (Reference(*b, keyword, BlurbPath()))
                    want.Insert(std::make_unique<TBbsRecord>(*b));
            std::optional<TBbsCollection> got;
            Search(issue_, got, nullptr, TKeywordTest::kColumns,
                   TKeywordTest(keyword, BlurbPath()));
            // The engine leaves the optional empty when nothing matches, so it holds a value
            // exactly when the expected collection is non-empty.
            ASSERT_EQ(got.has_value(), want.Count() > 0);
            if (got) ExpectSameCollection(want, *got);
            if (keyword.empty()) {
                // Every live board has a name, so every one matches the empty keyword; if fewer
                // than half remain, repeated names were common enough to test the first-row rule.
                ASSERT_LT(want.Count(), rows.size() / 2) << "too few duplicates";
            }

            // Within a list: the list's own order.
            TBbsCollection wantWithin;
            for (const auto& b : alpha.Items())
                if (Reference(*b, keyword, BlurbPath()))
                    wantWithin.Insert(std::make_unique<TBbsRecord>(*b));
            std::optional<TBbsCollection> within;
            Search(issue_, within, &alpha, TKeywordTest::kColumns,
                   TKeywordTest(keyword, BlurbPath()));
            ASSERT_EQ(within.has_value(), wantWithin.Count() > 0);
            if (within) ExpectSameCollection(wantWithin, *within);
        }
    }
}

// Resetting the source destroys its boards before the result is read, so a correct name, sysop and
// INDEX show that the result holds boards of its own.
TEST_F(SearchIssue, ResultsFromAListAreCopies) {
    auto source = std::make_optional<TBbsCollection>();
    source->Insert(std::make_unique<TBbsRecord>(Board("Beacon", "Ann", 5)));
    source->Insert(std::make_unique<TBbsRecord>(Board("Other", "Bob")));
    std::optional<TBbsCollection> result;
    ASSERT_EQ(Search(issue_, result, &*source, TKeywordTest::kColumns, TKeywordTest("beacon", "")),
              TSearchEnd::Found);
    source.reset();  // the result must not share a board with it
    ASSERT_EQ(result->Count(), 1u);
    EXPECT_EQ(result->At(0).NAME.view(), "Beacon");
    EXPECT_EQ(result->At(0).SYSOP.view(), "Ann");
    EXPECT_EQ(result->At(0).INDEX, 5);
}

TEST_F(SearchIssue, BoardsTakenOutOfAListAreNoCandidates) {
    TBbsCollection list;
    for (const char* name : {"A", "B", "C", "D"})
        list.Insert(std::make_unique<TBbsRecord>(Board(name)));
    // Removing index 1 takes out B and leaves A, C, D, so index 2 is then D; the search must see
    // only A and C.
    list.AtRemove(1);
    list.AtRemove(2);  // "D", now third
    std::optional<TBbsCollection> result;
    ASSERT_EQ(Search(issue_, result, &list, TKeywordTest::kColumns, TKeywordTest("", "")),
              TSearchEnd::Found);
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"A", "C"}));
}

TEST_F(SearchIssue, AnEmptyListFindsNothingWithoutOpeningTheTable) {
    // No bbs.dbf at all: a list search never needs it.
    TBbsCollection empty;
    // Open succeeds on the empty list, and CollectMatches reports NothingFound and leaves the
    // optional without a value.
    TCandidates candidates(&empty, issue_);
    ASSERT_TRUE(candidates.Open());
    std::optional<TBbsCollection> result;
    EXPECT_EQ(CollectMatches(result, candidates, bcName, [](const TBbsRecord&) { return true; }),
              TSearchEnd::NothingFound);
    EXPECT_FALSE(result.has_value());
}

// ---- failures of bbs.dbf ----

TEST_F(SearchIssue, ATableCutShortIsSearchedUpToTheDamageAndSaysSo) {
    // Open is the step that fails, both for a missing table and for one too short to hold a
    // header.
    const auto all = [](const TBbsRecord&) { return true; };
    std::optional<TBbsCollection> result;

    // Missing, and too short to hold a header.
    EXPECT_FALSE(TCandidates(nullptr, issue_).Open());
    { std::ofstream(dir_ + "bbs.dbf") << "short"; }
    EXPECT_FALSE(TCandidates(nullptr, issue_).Open());

    // The header promises four rows, the file ends inside the third: the two
    // read are searched, as browsing lists them, and the report says the
    // table is damaged so that the caller can tell the user.
    WriteBoards({BoardRow("A"), BoardRow("B"), BoardRow("C"), BoardRow("D")});
    const auto size = std::filesystem::file_size(dir_ + "bbs.dbf");
    // Cutting 1 + 150 + 75 bytes leaves A and B whole and C half written, so two boards are read
    // and the report marks the table as cut short.
    std::filesystem::resize_file(dir_ + "bbs.dbf", size - 1 - 150 - 75);  // end mark, D, half C
    ASSERT_EQ(LiveRows(issue_).size(), 2u);
    TCandidates candidates(nullptr, issue_);
    ASSERT_TRUE(candidates.Open());
    EXPECT_EQ(CollectMatches(result, candidates, bcName, all), TSearchEnd::Found);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Count(), 2);
    EXPECT_TRUE(candidates.Report().CutShort);
    EXPECT_EQ(candidates.Report().BoardsRead, 2u);

    // A header that promises rows of which not one can be read gives nothing.
    std::filesystem::resize_file(dir_ + "bbs.dbf", size - 1 - 3 * 150 - 75);
    // This cut leaves only half of A, so not one board can be read and Open fails instead of
    // giving an empty search.
    EXPECT_FALSE(TCandidates(nullptr, issue_).Open());
}

TEST_F(SearchIssue, EmptyTablesAndTablesWithoutAColumnAreNoFailure) {
    const auto all = [](const TBbsRecord&) { return true; };
    std::optional<TBbsCollection> result;
    // An empty table and a table whose rows are all deleted both end as NothingFound, not as a
    // failure.
    WriteBoards({});
    EXPECT_EQ(Search(issue_, result, nullptr, bcName, all), TSearchEnd::NothingFound);
    WriteBoards({BoardRow("A", "", "0", {}, "", true), BoardRow("B", "", "0", {}, "", true)});
    EXPECT_EQ(Search(issue_, result, nullptr, bcName, all), TSearchEnd::NothingFound);

    // No INDEX column: every board is still a candidate, without a blurb.
    ASSERT_TRUE(WriteDbf(dir_ + "bbs.dbf", {{"NAME", 30}, {"SYSOP", 35}},
                         {{{"B", "Ann"}}, {{"A", ""}}, {{"C", "Ann"}}}));
    ASSERT_EQ(Search(issue_, result, nullptr, TKeywordTest::kColumns, TKeywordTest("ann", "")),
              TSearchEnd::Found);
    // A matches nothing because its sysop is empty; B and C come back in name order, each with
    // INDEX 0 because the column is missing.
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(result->At(0).INDEX, 0);
}

// ---- the criteria tests ----

struct CriteriaCase {
    // The board test under check, the choice bits passed to it, the board and the expected answer.
    const char* what;
    TBbsTest test;
    uint16_t choice;
    TBbsRecord board;
    bool matches;
};

// A board with only its five code fields set; every other field keeps the default of TBbsRecord.
TBbsRecord Coded(std::string_view baud, std::string_view sfware, std::string_view nets,
                 std::string_view mail, std::string_view special) {
    TBbsRecord b;
    b.BAUD = baud;
    b.SFWARE = sfware;
    b.NETS = nets;
    b.MAIL = mail;
    b.SPECIAL = special;
    return b;
}

// Bit i of the choice selects table entry i. Modem and software need the whole field to be equal,
// case included; network and mail accept any character that matches a checked entry; a feature
// code may sit anywhere in SPECIAL. Bits past the end of a table select nothing, so 0xFFF0 against
// the four network entries checks none.
TEST(CriteriaTests, TableOfCases) {
    // Entry 0 of each table: modem HS, software P, network F, mail Q, feature C.
    const CriteriaCase cases[] = {
        {"modem: the whole code", ModemMatches, 0x01, Coded("HS", "", "", "", ""), true},
        {"modem: small letters", ModemMatches, 0x01, Coded("hs", "", "", "", ""), false},
        {"modem: longer value", ModemMatches, 0x01, Coded("HST", "", "", "", ""), false},
        {"modem: another entry checked", ModemMatches, 0x02, Coded("HS", "", "", "", ""), false},
        {"modem: one of several checked", ModemMatches, 0x82, Coded("16", "", "", "", ""), true},
        {"modem: nothing checked", ModemMatches, 0, Coded("HS", "", "", "", ""), false},
        {"software: equal", SoftwareMatches, 0x01, Coded("", "P", "", "", ""), true},
        {"software: empty", SoftwareMatches, 0xFFFF, Coded("", "", "", "", ""), false},
        {"software: last entry", SoftwareMatches, 0x8000, Coded("", "A", "", "", ""), true},
        {"network: F or I, both", NetworkMatches, 0x03, Coded("", "", "FI", "", ""), true},
        {"network: F or I, I only", NetworkMatches, 0x03, Coded("", "", "+I", "", ""), true},
        {"network: F or I, neither", NetworkMatches, 0x03, Coded("", "", "+R", "", ""), false},
        {"network: unknown code W", NetworkMatches, 0x0F, Coded("", "", "W", "", ""), false},
        {"network: bits past the table", NetworkMatches, 0xFFF0, Coded("", "", "FI+R", "", ""),
         false},
        {"mail: any character", MailMatches, 0x10, Coded("", "", "", "QBU", ""), true},
        {"mail: empty", MailMatches, 0x1F, Coded("", "", "", "", ""), false},
        {"feature: 0x9F anywhere", FeatureMatches, 0x02, Coded("", "", "", "", "CT\x9F"), true},
        {"feature: not present", FeatureMatches, 0x02, Coded("", "", "", "", "CT"), false},
        {"feature: case counts", FeatureMatches, 0x80, Coded("", "", "", "", "g"), false},
    };
    // Each case calls the test function directly, with no table and no search.
    for (const CriteriaCase& c : cases) EXPECT_EQ(c.test(c.choice, c.board), c.matches) << c.what;
}

TEST(CriteriaTests, CommandsTablesAndItems) {
    struct Want {
        TSearchKind kind;
        std::size_t entries;
        int rows;
        int longest;
    };
    // Each kind has a table size, a rows value one less than that size, and the longest value that
    // BuildCriteriaItems reports; the item names must match the table names in the same order.
    for (const Want& w :
         {Want{TSearchKind::Modem, 8, 7, 17}, Want{TSearchKind::Software, 16, 15, 13},
          Want{TSearchKind::Network, 4, 3, 18}, Want{TSearchKind::Mail, 5, 4, 14},
          Want{TSearchKind::Feature, 8, 7, 18}}) {
        SCOPED_TRACE(static_cast<int>(w.kind));
        const TCriteria* c = CriteriaFor(w.kind);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->table.size(), w.entries);
        EXPECT_EQ(c->rows, w.rows);
        const TCriteriaItems items = BuildCriteriaItems(c->table);
        EXPECT_EQ(items.longest, w.longest);
        ASSERT_EQ(items.names.size(), w.entries);
        for (std::size_t i = 0; i < w.entries; ++i) EXPECT_EQ(items.names[i], c->table[i].name);
    }
    // The keyword search has no criteria table, and an empty table gives a longest of 0.
    EXPECT_EQ(CriteriaFor(TSearchKind::Keyword), nullptr);
    EXPECT_EQ(BuildCriteriaItems({}).longest, 0);
}

// A Codes value with only the network field set.
Codes Nets(std::string nets) {
    Codes c;
    c.nets = std::move(nets);
    return c;
}

TEST_F(SearchIssue, CriteriaSearchOverTheTable) {
    WriteBoards({BoardRow("Fido", "", "0", Nets("F")), BoardRow("Both", "", "0", Nets("IF")),
                 BoardRow("Ilink", "", "0", Nets("I")), BoardRow("None"),
                 BoardRow("Rsa", "", "0", Nets("R+"))});
    const TCriteria* c = CriteriaFor(TSearchKind::Network);
    std::optional<TBbsCollection> result;
    const uint16_t choice = 0x03;  // Fidonet, ILink
    ASSERT_EQ(Search(issue_, result, nullptr, c->columns,
                     [&](const TBbsRecord& b) { return c->test(choice, b); }),
              TSearchEnd::Found);
    // Results are ordered by name, so Both comes first although it is the second row.
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"Both", "Fido", "Ilink"}));
    // The copies are whole boards, not just the field the test read.
    EXPECT_EQ(result->At(0).NUMBER.view(), "(011) 555-0100");
    EXPECT_EQ(result->At(0).HOURS.view(), "24 Hours");
}

// The search the dialogs run against the board test applied one board at a
// time, over a table big enough for its rows to be tested on two threads,
// cut short inside its last record, with deleted rows and repeated names.
TEST_F(SearchIssue, CriteriaSearchesFindWhatTheirBoardTestFinds) {
    // Fixed seed; some(codes, most) strings together 0 to most characters drawn from codes.
    std::mt19937 rng(11);
    const auto some = [&rng](std::string_view codes, std::size_t most) {
        std::string s;
        for (std::size_t k = rng() % (most + 1); k > 0; --k) s += codes[rng() % codes.size()];
        return s;
    };
    std::vector<DbfRow> rows;
    for (uint32_t i = 0; i < 70000; ++i) {
        const std::string bauds[] = {"HS", "DS", "16", "V3", "hs", "HST", ""};
        // The codes mix valid entries with near misses such as lower-case hs, the longer HST,
        // unknown letters and empty fields.
        Codes c{.baud = bauds[rng() % std::size(bauds)],
                .special = some("C\x9F*$TNG%x", 3),
                .nets = some("FI+RW", 3),
                .mail = some("QROBUz", 2),
                .sfware = some("PMROXWBUSFYITZEA?", 1)};
        // Names come from 60000 numbers spread over 70000 rows, so many repeat; one row in twenty
        // is deleted, and the row number in NUMBER tells the repeats apart.
        rows.push_back(BoardRow("Board " + std::to_string(rng() % 60000), "", "0", c,
                                std::to_string(i), rng() % 20 == 0));
    }
    WriteBoards(rows);
    const auto size = std::filesystem::file_size(dir_ + "bbs.dbf");
    // Dropping the end mark and half of the last row leaves every earlier row readable, and each
    // search must report the table as cut short.
    std::filesystem::resize_file(dir_ + "bbs.dbf", size - 1 - 75);  // end mark, half the last
    const TBoardList live = LiveRows(issue_);
    // The cut and the deletions must still leave more than 65536 live rows for the search to test.
    ASSERT_GT(live.size(), 65536u);
    for (const TSearchKind kind : {TSearchKind::Modem, TSearchKind::Software, TSearchKind::Network,
                                   TSearchKind::Mail, TSearchKind::Feature}) {
        const TCriteria* c = CriteriaFor(kind);
        // The choices range from single bits to every bit, so some select entries past the end of
        // a short table and 0xFFFF checks every entry.
        for (const uint16_t choice : {0x0001, 0x0002, 0x0005, 0x0080, 0x00FF, 0xFFFF}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " choice " +
                         std::to_string(choice));
            // The first board of each name in table order, by name.
            std::map<std::string, const TBbsRecord*> want;
            // emplace keeps the first matching board of each name in table order and ignores later
            // ones, and the map then iterates by name, the order the search's result must have.
            for (const auto& b : live)
                if (c->test(choice, *b)) want.emplace(b->NAME.str(), b.get());
            TCandidates candidates(nullptr, issue_);
            ASSERT_TRUE(candidates.Open());
            std::optional<TBbsCollection> got;
            const TSearchEnd end = SearchCriteria(*c, choice, candidates, got);
            EXPECT_TRUE(candidates.Report().CutShort);
            if (want.empty()) {
                EXPECT_EQ(end, TSearchEnd::NothingFound);
                EXPECT_FALSE(got.has_value());
                continue;
            }
            ASSERT_EQ(end, TSearchEnd::Found);
            ASSERT_EQ(got->Count(), want.size());
            std::size_t i = 0;
            for (const auto& [name, board] : want) {
                ExpectSameBoard(*board, got->At(i), "board " + std::to_string(i));
                ++i;
            }
            // Stops at the first failing kind and choice, so that one mismatch over 70000 rows is
            // not repeated for every later combination.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace searchtest
