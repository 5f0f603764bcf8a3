#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board_test_util.h"
#include "model/bbs_collection.h"
#include "model/board_sort.h"

namespace {

std::unique_ptr<TBbsRecord> Board(std::string_view name, std::string_view number = "") {
    auto b = std::make_unique<TBbsRecord>();
    b->NAME = name;
    b->NUMBER = number;
    return b;
}

std::vector<std::string> Names(const TBbsCollection& c) {
    std::vector<std::string> out;
    for (const auto& b : c.Items()) out.push_back(b->NAME.str());
    return out;
}

// Boards whose names collide often, share long prefixes, differ only by
// trailing NUL bytes, use bytes above 127 and include the empty name; NUMBER
// holds the row number so the winner of a name is visible.
TBoardList RandomRows(std::size_t n, unsigned seed) {
    static const std::vector<std::string> stems = {"",
                                                   "Alpha",
                                                   "alpha",
                                                   "Alpha BBS",
                                                   "Long Shared Prefix Board",
                                                   "Long Shared Prefix Boar",
                                                   "\x9F\xE0",
                                                   "Z"};
    static const std::string tail("Aa z\xFF\x01\0", 7);
    std::mt19937 rng(seed);
    TBoardList rows;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name = stems[rng() % stems.size()];
        const std::size_t extra = rng() % 4;
        for (std::size_t k = 0; k < extra; ++k) name += tail[rng() % tail.size()];
        // A longer name first leaves bytes behind the real one, as a reused
        // record does: only the name's own bytes may count.
        auto b = Board(std::string(30, '\xFF'), std::to_string(i));
        b->NAME = name;
        b->INDEX = static_cast<int16_t>(i);
        b->SYSOP = "Sysop " + std::to_string(rng() % 1000);
        rows.push_back(std::move(b));
    }
    return rows;
}

TBoardList CopyOf(const TBoardList& rows) {
    TBoardList out;
    for (const auto& b : rows) out.push_back(std::make_unique<TBbsRecord>(*b));
    return out;
}

void ExpectSameCollection(const TBbsCollection& want, const TBbsCollection& got) {
    ASSERT_EQ(want.Count(), got.Count());
    for (std::size_t i = 0; i < want.Count(); ++i) {
        ExpectSameBoard(want.At(i), got.At(i), "board " + std::to_string(i));
    }
}

TEST(BbsCollection, SortsByBytesAndKeepsTheFirstOfAName) {
    TBbsCollection c;
    EXPECT_TRUE(c.Insert(Board("alpha", "1")));
    EXPECT_TRUE(c.Insert(Board("Alpha BBS", "2")));
    EXPECT_TRUE(c.Insert(Board("Alpha", "3")));
    EXPECT_FALSE(c.Insert(Board("Alpha", "4")));  // same name: the newcomer is dropped
    EXPECT_FALSE(c.Insert(Board("alpha", "5")));
    EXPECT_TRUE(c.Insert(Board(" Blank first", "6")));
    EXPECT_TRUE(c.Insert(Board("2600 Club", "7")));
    EXPECT_FALSE(c.Insert(nullptr));

    EXPECT_EQ(Names(c), (std::vector<std::string>{" Blank first", "2600 Club", "Alpha", "Alpha BBS",
                                                  "alpha"}));
    EXPECT_EQ(c.At(2).NUMBER.view(), "3");
    EXPECT_EQ(c.At(4).NUMBER.view(), "1");
}

TEST(BbsCollection, LowerBoundAndAtRemove) {
    TBbsCollection c;
    for (const char* n : {"Alpha", "Alpha BBS", "Delta", "alpha"}) c.Insert(Board(n));

    struct Case {
        std::string_view name;
        std::size_t want;
    };
    const Case cases[] = {{"", 0},      {"Alpha", 0},  {"Alpha ", 1}, {"Alpha BBS", 1}, {"B", 2},
                          {"Delta", 2}, {"Delta!", 3}, {"alpha", 3},  {"\x80", 4}};
    for (const Case& k : cases) EXPECT_EQ(c.LowerBound(k.name), k.want) << k.name;

    c.AtRemove(1);
    EXPECT_EQ(Names(c), (std::vector<std::string>{"Alpha", "Delta", "alpha"}));
    c.AtRemove(3);  // past the end: nothing happens
    EXPECT_EQ(c.Count(), 3u);
    // The name is free again once its board is gone.
    EXPECT_TRUE(c.Insert(Board("Alpha BBS")));
    EXPECT_EQ(c.Count(), 4u);
}

TEST(BbsCollection, FromRowsEqualsInsertingOneByOne) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TBoardList rows = RandomRows(4000, seed);

        TBbsCollection byInsert;
        for (const auto& b : rows) byInsert.Insert(std::make_unique<TBbsRecord>(*b));
        ASSERT_LT(byInsert.Count(), rows.size() / 2) << "the fixture should hold many duplicates";

        const TBbsCollection built = TBbsCollection::FromRows(CopyOf(rows));
        ExpectSameCollection(byInsert, built);
    }
}

// Rows in name order already, as a search within a list gives them, with and
// without neighbours of one name, and with a null row among them.
TEST(BbsCollection, FromRowsOfOrderedRows) {
    const TBbsCollection sorted = TBbsCollection::FromRows(RandomRows(3000, 7));
    for (const bool twins : {false, true}) {
        SCOPED_TRACE(twins ? "with twins" : "strictly ordered");
        TBoardList rows;
        for (const auto& b : sorted.Items()) {
            rows.push_back(std::make_unique<TBbsRecord>(*b));
            if (twins && rows.size() % 100 == 0) {
                rows.push_back(std::make_unique<TBbsRecord>(*b));
                rows.back()->NUMBER = "the later twin";
            }
        }
        rows.insert(rows.begin() + 10, nullptr);
        TBbsCollection byInsert;
        for (const auto& b : rows)
            if (b) byInsert.Insert(std::make_unique<TBbsRecord>(*b));
        ExpectSameCollection(byInsert, TBbsCollection::FromRows(std::move(rows)));
    }
}

TEST(BbsCollection, FromRowsOfNothingIsEmpty) {
    EXPECT_TRUE(TBbsCollection::FromRows({}).Empty());
}

TEST(BbsCollection, MergeCopiesEqualsInsertingCopiesOneByOne) {
    struct Case {
        std::size_t mine;
        std::size_t theirs;
    };
    // Empty on either side, a few into many, many into a few, both large.
    const Case cases[] = {{0, 300}, {300, 0}, {2000, 5}, {5, 2000}, {1500, 1500}};
    unsigned seed = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mine) + " + " + std::to_string(k.theirs));
        const TBoardList mine = RandomRows(k.mine, ++seed);
        TBoardList theirs = RandomRows(k.theirs, ++seed);
        for (auto& b : theirs) b->NUMBER = "theirs " + b->NUMBER.str();

        TBbsCollection want;
        TBbsCollection got;
        for (const auto& b : mine) {
            want.Insert(std::make_unique<TBbsRecord>(*b));
            got.Insert(std::make_unique<TBbsRecord>(*b));
        }
        for (const auto& b : theirs) want.Insert(std::make_unique<TBbsRecord>(*b));

        got.MergeCopies(theirs);
        ExpectSameCollection(want, got);
        // The source list keeps its boards.
        ASSERT_EQ(theirs.size(), k.theirs);
        for (const auto& b : theirs) ASSERT_NE(b, nullptr);
    }
}

TEST(BbsCollection, MergeCopiesCopiesTheBoards) {
    TBbsCollection c;
    c.Insert(Board("Beta", "1"));
    TBoardList other;
    other.push_back(Board("Alpha", "2"));
    other.push_back(Board("Beta", "3"));
    other.push_back(Board("Alpha", "4"));
    c.MergeCopies(other);

    EXPECT_EQ(Names(c), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(c.At(0).NUMBER.view(), "2");
    EXPECT_EQ(c.At(1).NUMBER.view(), "1");
    other[0]->NUMBER = "changed";
    EXPECT_EQ(c.At(0).NUMBER.view(), "2");
}

// A list of its own boards in the rows' order, names repeating: what a list
// built in an order of its own holds.
TBbsCollection InRowOrder(TBoardList rows) {
    std::vector<uint32_t> positions;
    for (std::size_t i = 0; i < rows.size(); ++i) positions.push_back(static_cast<uint32_t>(i));
    return TBbsCollection::InOrder(nullptr, std::move(positions), std::move(rows));
}

// Sorts the list by the column and checks it against std::stable_sort of
// the same boards by the column's text.
void ExpectSortedAsStableSortOf(TBbsCollection& c, TSortColumn column, bool descending) {
    std::vector<const TBbsRecord*> want;
    for (const TBbsRecord* b : c.Items()) want.push_back(b);
    std::stable_sort(want.begin(), want.end(), [&](const auto* a, const auto* b) {
        return descending ? SortText(*a, column) > SortText(*b, column)
                          : SortText(*a, column) < SortText(*b, column);
    });
    c.SortBy(column, descending);
    ASSERT_EQ(c.Count(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(&c.At(i), want[i]) << "board " << i;
}

TEST(BbsCollection, SortByIsAStableSortOfTheColumnsText) {
    // Names with long shared prefixes, NUL bytes and repeats; sysops, modems
    // and software mostly tie, so the order of ties shows.
    TBoardList rows = RandomRows(2500, 21);
    const char* const modems[] = {"V3", "HS", "", "ZZ", "16"};
    const char* const software[] = {"P", "M", "", "?", "R"};
    // Areas of every length, a high byte and a NUL byte: a prefix first.
    const std::string areas[] = {"011", "01", "0", "", "\xff", "1", std::string("0\0", 2)};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->BAUD = modems[i % 5];
        rows[i]->SFWARE = software[i % 5];
        rows[i]->AREA_C = areas[i % 7];
    }
    for (const TSortColumn column : kSortColumns) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(SortColumnTitle(column)) + (descending ? " down" : " up"));
            TBbsCollection c = InRowOrder(CopyOf(rows));
            // Removed boards are not sorted back in.
            c.AtRemove(7);
            c.AtRemove(0);
            ExpectSortedAsStableSortOf(c, column, descending);
            EXPECT_EQ(c.ByName(), column == TSortColumn::Name && !descending);
        }
    }
    // Modem and software sort by the names the information page gives.
    TBbsCollection c = InRowOrder(CopyOf(rows));
    c.SortBy(TSortColumn::Modem);
    EXPECT_EQ(c.At(0).BAUD.view(), "V3");  // "CCITT V.32" before "HST DS 16.8"
    // "not listed", for the empty and the unknown code, after the capitals.
    EXPECT_EQ(SortText(c.At(c.Count() - 1), TSortColumn::Modem), "not listed");
}

// A list long enough to be sorted in two halves at once and merged.
TEST(BbsCollection, ABigListSortsAsASmallOneDoes) {
    const TBoardList rows = RandomRows(70000, 41);
    for (const TSortColumn column : {TSortColumn::Name, TSortColumn::Sysop}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(SortColumnTitle(column)) + (descending ? " down" : " up"));
            TBbsCollection c = InRowOrder(CopyOf(rows));
            ExpectSortedAsStableSortOf(c, column, descending);
        }
    }
}

TEST(BbsCollection, InOrderKeepsItsOrderUntilANameIsInserted) {
    TBbsCollection store = TBbsCollection::FromRows(RandomRows(10, 3));
    TBoardList extras;
    extras.push_back(Board("Zulu", "extra 0"));
    extras.push_back(nullptr);
    const uint32_t base = store.Store()->RowCount();
    // Rows of the store and extras mixed, out of name order; a position past
    // the extras and the empty extra are left out.
    TBbsCollection c = TBbsCollection::InOrder(store.Store(), {base, 4, base + 1, 2, base + 7, 4},
                                               std::move(extras));
    EXPECT_FALSE(c.ByName());
    ASSERT_EQ(c.Count(), 4u);
    EXPECT_EQ(c.At(0).NUMBER.view(), "extra 0");
    EXPECT_EQ(&c.At(1), &store.Store()->Row(4));
    EXPECT_EQ(&c.At(3), &store.Store()->Row(4));  // a name may repeat
    // Picking keeps the order; exports walk it.
    TBbsCollection picked = c.Pick({0, 2});
    EXPECT_FALSE(picked.ByName());
    EXPECT_EQ(picked.At(0).NUMBER.view(), "extra 0");
    EXPECT_EQ(&picked.Items()[1]->NAME, &store.Store()->Row(2).NAME);

    // An insert puts the list back in name order first.
    EXPECT_TRUE(c.Insert(Board("Aardvark", "new")));
    EXPECT_TRUE(c.ByName());
    std::vector<std::string> names = Names(c);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(c.At(c.LowerBound("Aardvark")).NUMBER.view(), "new");
}

TEST(BbsCollection, MergeIntoOrFromASortedListEqualsTheMergeByName) {
    const TBoardList mine = RandomRows(800, 31);
    const TBoardList theirs = RandomRows(600, 32);
    TBbsCollection want = TBbsCollection::FromRows(CopyOf(mine));
    want.MergeCopies(TBbsCollection::FromRows(CopyOf(theirs)));

    TBbsCollection sortedMine = TBbsCollection::FromRows(CopyOf(mine));
    sortedMine.SortBy(TSortColumn::Sysop, true);
    TBbsCollection sortedTheirs = TBbsCollection::FromRows(CopyOf(theirs));
    sortedTheirs.SortBy(TSortColumn::Sysop);
    sortedMine.MergeCopies(sortedTheirs);
    EXPECT_TRUE(sortedMine.ByName());
    ExpectSameCollection(want, sortedMine);
}

}  // namespace

TEST(BbsCollection, RemovalsKeepIndexesCountsAndSearchesRight) {
    // A reference list that erases for real, beside the collection that only
    // marks its removals until something walks or grows it.
    TBbsCollection c = TBbsCollection::FromRows(RandomRows(3000, 11));
    std::vector<std::string> ref = Names(c);
    std::mt19937 rng(5);
    auto check = [&] {
        ASSERT_EQ(c.Count(), ref.size());
        for (std::size_t i = 0; i < ref.size(); i += 1 + rng() % 7)
            ASSERT_EQ(c.At(i).NAME.str(), ref[i]) << i;
        for (const std::string& probe : {std::string(""), std::string("Alpha"), std::string("Long"),
                                         std::string("\x9F"), std::string("zz")}) {
            const auto expected = static_cast<std::size_t>(
                std::lower_bound(ref.begin(), ref.end(), probe,
                                 [](const std::string& a, const std::string& b) {
                                     return CompareNames(a, b) < 0;
                                 }) -
                ref.begin());
            ASSERT_EQ(c.LowerBound(probe), expected) << probe;
        }
    };
    for (int round = 0; round < 400 && !ref.empty(); ++round) {
        // Both ends and the middle.
        const std::size_t i = round % 3 == 0   ? 0
                              : round % 3 == 1 ? ref.size() - 1
                                               : rng() % ref.size();
        c.AtRemove(i);
        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(i));
        if (round % 50 == 0) check();
    }
    check();
    c.AtRemove(c.Count());  // past the end: nothing
    EXPECT_EQ(c.Count(), ref.size());

    // A removed name comes back through an insert or a merge; walking the
    // list sees only what is left.
    const std::string gone = "Long Shared Prefix Board";
    while (c.LowerBound(gone) < c.Count() && c.At(c.LowerBound(gone)).NAME.str() == gone)
        c.AtRemove(c.LowerBound(gone));
    EXPECT_TRUE(c.Insert(Board(gone)));
    std::erase(ref, gone);
    ref.insert(std::lower_bound(ref.begin(), ref.end(), gone,
                                [](const std::string& a, const std::string& b) {
                                    return CompareNames(a, b) < 0;
                                }),
               gone);
    EXPECT_EQ(Names(c), ref);
}
