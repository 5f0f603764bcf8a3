// The board store read from real tables, and lists of positions into it held
// against a small model of the lists as copies of boards.
#include "model/board_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board_test_util.h"
#include "model/bbs_collection.h"
#include "model/board_loader.h"
#include "model/current_store.h"
#include "model/store_reader.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

namespace {

namespace fs = std::filesystem;

// The rows a plain scan of the table gives: what every list was built from
// before there was a store.
std::vector<TBbsRecord> ScanRows(const std::string& path, bool* cutShort = nullptr) {
    std::vector<TBbsRecord> rows;
    TDbfTable t(path);
    t.Open();
    if (t.Status != TDbfStatus::Ok) return rows;
    TBoardLoader loader(t);
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) loader.Load(rows.emplace_back());
    if (cutShort != nullptr) *cutShort = t.Status != TDbfStatus::OutOfRange;
    t.Close();
    return rows;
}

// ---- the model: a list as its own copies of boards ----

struct RefList {
    std::vector<TBbsRecord> boards;

    // Sorted insert, a name already there keeps its board.
    bool Insert(const TBbsRecord& b) {
        const auto at = std::lower_bound(
            boards.begin(), boards.end(), b,
            [](const TBbsRecord& x, const TBbsRecord& y) { return CompareBoardNames(x, y) < 0; });
        if (at != boards.end() && at->NAME == b.NAME) return false;
        boards.insert(at, b);
        return true;
    }
    static RefList Of(const std::vector<TBbsRecord>& rows,
                      const std::function<bool(const TBbsRecord&)>& keep = {}) {
        RefList l;
        for (const TBbsRecord& b : rows)
            if (!keep || keep(b)) l.Insert(b);
        return l;
    }
};

void ExpectSameList(const RefList& want, const TBbsCollection& got, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(want.boards.size(), got.Count());
    const TBoardView items = got.Items();
    ASSERT_EQ(items.size(), want.boards.size());
    std::size_t i = 0;
    for (const TBbsRecord* b : items) {
        if (want.boards[i] != got.At(i) || want.boards[i] != *b) {
            ExpectSameBoard(want.boards[i], *b, "board " + std::to_string(i));
            return;
        }
        ++i;
    }
}

// A table whose names collide often, share long prefixes and differ in case
// and in bytes above 127, with rows deleted here and there. NUMBER holds the
// row's place in the writing, so the board that wins a name is visible.
std::vector<DbfRow> RandomTable(std::size_t n, unsigned seed) {
    static const std::vector<std::string> stems = {
        "Alpha", "alpha", "Alpha BBS", "Long Shared Prefix Board", "\x9F\xE0", "Z", ""};
    static const std::vector<std::string> areas = {"011", "012", "01", "021", "", "0"};
    static const std::string tail = "Aa z\xFF!";
    std::mt19937 rng(seed);
    std::vector<DbfRow> rows;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name = stems[rng() % stems.size()];
        for (std::size_t k = rng() % 4; k > 0; --k) name += tail[rng() % tail.size()];
        bbstest::Board b{.name = name,
                         .number = std::to_string(i),
                         .area = areas[rng() % areas.size()],
                         .sysop = "Sysop " + std::to_string(rng() % 50)};
        b.index = std::to_string(rng() % 3 == 0 ? 0 : 5 * (rng() % 100));
        b.deleted = rng() % 10 == 0;
        rows.push_back(bbstest::Row(b));
    }
    return rows;
}

class BoardStoreTest : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        stores_.Forget();
    }
    void TearDown() override { stores_.Forget(); }

    std::string Table() const { return dir_ / "bbs"; }
    TBoardStoreCache stores_;
    std::string File() const { return dir_ / "bbs.dbf"; }
    void Write(const std::vector<DbfRow>& rows) { ASSERT_TRUE(bbstest::WriteBoards(File(), rows)); }
    static std::vector<DbfRow> Named(std::initializer_list<const char*> names) {
        std::vector<DbfRow> rows;
        for (const char* n : names) rows.push_back(bbstest::Row(bbstest::Board{.name = n}));
        return rows;
    }

    bbstest::TempDir dir_;
};

// ---- identity ----

TEST_F(BoardStoreTest, ReadAgainExactlyWhenTheFileChanged) {
    struct Case {
        const char* change;
        std::function<void(BoardStoreTest&)> apply;
        bool reread;
        std::vector<std::string> after;  // the names of the store asked for afterwards
    };
    const auto later = [](const std::string& path, int seconds) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    };
    const std::vector<Case> cases = {
        {"nothing", [](BoardStoreTest&) {}, false, {"A", "B"}},
        {"only the modification time",
         [&](BoardStoreTest& t) { later(t.File(), 5); },
         true,
         {"A", "B"}},
        {"rewritten with a row more",
         [](BoardStoreTest& t) {
             t.Write(Named({"A", "B", "C"}));
         },
         true,
         {"A", "B", "C"}},
        {"rewritten in place, same size and time",
         [](BoardStoreTest& t) {
             const auto stamp = fs::last_write_time(t.File());
             t.Write(Named({"X", "Y"}));
             fs::last_write_time(t.File(), stamp);
         },
         false,
         {"A", "B"}},  // no identity tells these apart: the store read before stays
        {"replaced by another file of the same size and time",
         [](BoardStoreTest& t) {
             const auto stamp = fs::last_write_time(t.File());
             ASSERT_TRUE(bbstest::WriteBoards(t.dir_ / "new.dbf", Named({"X", "Y"})));
             fs::last_write_time(t.dir_ / "new.dbf", stamp);
             fs::rename(t.dir_ / "new.dbf", t.File());
         },
         true,
         {"X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        stores_.Forget();
        Write(Named({"A", "B"}));
        const auto first = stores_.Get(Table());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(stores_.Get(Table()), first);  // asked again at once: the same
        c.apply(*this);
        const auto second = stores_.Get(Table());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second != first, c.reread);
        std::vector<std::string> names;
        for (uint32_t r = 0; r < second->RowCount(); ++r)
            names.push_back(second->Row(r).NAME.str());
        EXPECT_EQ(names, c.after);
        // The store held from before keeps its rows whatever became of the file.
        ASSERT_EQ(first->RowCount(), 2u);
        EXPECT_EQ(first->Row(0).NAME.view(), "A");
        EXPECT_EQ(first->Row(1).NAME.view(), "B");
    }
}

TEST_F(BoardStoreTest, AFileGoneGivesNoStoreAndTheHeldOneStays) {
    Write(Named({"A"}));
    const auto held = stores_.Get(Table());
    ASSERT_NE(held, nullptr);
    fs::remove(File());
    EXPECT_EQ(stores_.Get(Table()), nullptr);
    EXPECT_EQ(held->Row(0).NAME.view(), "A");
    Write(Named({"B"}));
    const auto back = stores_.Get(Table());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Row(0).NAME.view(), "B");
}

// ---- reading ----

// Big enough that the two halves are read side by side; cut at places that
// fall in either half, mid-record, and a header that claims more rows than
// the file holds. The rows always equal those of a plain scan, cut or not.
TEST_F(BoardStoreTest, RowsAreThoseOfAScanWholeOrCutShort) {
    const std::size_t n = 70000;
    Write(RandomTable(n, 5));
    const std::string whole = bbstest::ReadFile(File());
    const std::size_t record = whole.size() / n;  // near enough to cut mid-record
    struct Case {
        const char* what;
        std::size_t keep;  // bytes of the file kept; 0 keeps it whole
    };
    const Case cases[] = {
        {"whole", 0},
        {"cut in the first half", whole.size() / 3 + record / 2},
        {"cut in the second half", whole.size() * 3 / 4 + record / 3},
        {"cut before the first record ends", 600},
        {"the last record a byte short", whole.size() - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(bbstest::WriteFile(File(), c.keep == 0 ? whole : whole.substr(0, c.keep)));
        bool cut = false;
        const std::vector<TBbsRecord> scan = ScanRows(File(), &cut);
        const auto store = TBoardStore::Load(Table(), {}, true);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->CutShort(), cut);
        EXPECT_EQ(c.keep != 0, cut);
        ASSERT_EQ(store->RowCount(), scan.size());
        for (uint32_t r = 0; r < scan.size(); ++r) {
            if (scan[r] != store->Row(r)) {
                ExpectSameBoard(scan[r], store->Row(r), "row " + std::to_string(r));
                break;
            }
        }
        // The order built in the same pass is the sorted insert of the rows.
        const RefList alpha = RefList::Of(scan);
        ExpectSameList(alpha, TBbsCollection::OnStore(store, store->Alphabetical()),
                       "alphabetical");
    }
}

// The store turns whole records into rows from the file's bytes; the loader
// reads them a field at a time. On a layout unlike the (columns out of
// order, wider and narrower than the rows' fields, one missing, INDEX last and
// in hex, padding of blanks and NULs mixed) both must give the same rows, to
// the spare bytes, read in one run and in two.
TEST_F(BoardStoreTest, RowsOfAnOddLayoutAreTheLoadersByteForByte) {
    // A column of 9 bytes keeps the record short; one of 250 puts INDEX past the
    // part of a record the store marks byte by byte, so it trims a column at a time.
    for (const uint8_t extra : {uint8_t{9}, uint8_t{250}}) {
        SCOPED_TRACE(int{extra});
        const std::vector<DbfField> fields = {
            {"SYSOP", 5, 'C'},   {"NAME", 40, 'C'},  {"HOURS", 3, 'C'},   {"EXTRA", extra, 'C'},
            {"NUMBER", 1, 'C'},  {"BAUD", 12, 'C'},  {"SPECIAL", 6, 'C'}, {"NETS", 5, 'C'},
            {"MAIL", 3, 'C'},    {"SFWARE", 1, 'C'}, {"FIDO", 10, 'C'},   {"ILINK", 10, 'C'},
            {"RSANET", 10, 'C'}, {"INDEX", 7, 'N'}};
        // Lengths 0 to 39, each with its spare bytes in another word place.
        static const std::string texts[] = {"",
                                            "a",
                                            "Ab c",
                                            "x\xFF\x01y",
                                            "Seven b",
                                            "  lead",
                                            "\x9F\xE0 end  ",
                                            "fifteen letters",
                                            "Name of forty bytes, all of them used!!"};
        static const std::string indexes[] = {"5", "-12", "$1F", "  $ff", "123456", "x1", ""};
        auto build = [&](std::size_t n) {
            std::mt19937 rng(7);
            std::vector<DbfRow> rows;
            for (std::size_t i = 0; i < n; ++i) {
                DbfRow row;
                for (std::size_t k = 0; k + 1 < fields.size(); ++k)
                    row.values.push_back(texts[rng() % std::size(texts)]);
                row.values.push_back(indexes[rng() % 7]);
                row.deleted = rng() % 9 == 0;
                rows.push_back(row);
            }
            std::string bytes = BuildDbf(fields, rows);
            // Some padding as NULs: every third record's blanks after its NAME text.
            const std::size_t header = 32 + 32 * fields.size() + 1;
            std::size_t record = 1;
            for (const DbfField& f : fields) record += f.length;
            for (std::size_t i = 0; i < n; i += 3) {
                char* name = bytes.data() + header + i * record + 1 + 5;
                for (std::size_t k = 39; k > 0 && name[k] == ' '; --k) name[k] = '\0';
            }
            return bytes;
        };
        for (const std::size_t n : {std::size_t{500}, std::size_t{70001}}) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(bbstest::WriteFile(File(), build(n)));
            const std::vector<TBbsRecord> scan = ScanRows(File());
            const auto store = TBoardStore::Load(Table(), {}, true);
            ASSERT_NE(store, nullptr);
            EXPECT_FALSE(store->CutShort());
            ASSERT_EQ(store->RowCount(), scan.size());
            for (uint32_t r = 0; r < scan.size(); ++r) {
                if (std::memcmp(&scan[r], &store->Row(r), sizeof(TBbsRecord)) != 0) {
                    ExpectSameBoard(scan[r], store->Row(r), "row " + std::to_string(r));
                    ADD_FAILURE() << "row " << r << " differs in its bytes";
                    break;
                }
            }
            ExpectSameList(RefList::Of(scan), TBbsCollection::OnStore(store, store->Alphabetical()),
                           "alphabetical");
        }
    }
}

// The store reads the records' bytes wherever it can, and leaves to the table
// reader only a layout that read does not take; where both serve, the rows
// are the same to the spare bytes.
TEST_F(BoardStoreTest, TheTableReaderServesOnlyWhatTheFastReadCannot) {
    std::vector<DbfField> reversed(BoardsFields().rbegin(), BoardsFields().rend());
    std::vector<DbfField> farOut = BoardsFields();
    farOut.insert(farOut.begin(), {"EXTRA", 250, 'C'});
    std::vector<DbfField> wide = BoardsFields();
    wide[kColHours].length = 70;
    struct Case {
        const char* what;
        std::vector<DbfField> fields;
        bool fast;
    };
    const Case cases[] = {
        {"the issue's layout", BoardsFields(), true},
        {"the columns in reverse", reversed, true},
        {"a column past the record's first 256 bytes", farOut, false},
        {"a column wider than 64 bytes", wide, false},
    };
    static const std::string texts[] = {"",
                                        "a",
                                        "Ab c ",
                                        "x\xFF\x01y",
                                        "fifteen letters",
                                        "a text as long as the widest column is wide, and more"};
    static const std::string indexes[] = {"5", " 12", "$1F", "-3", "x1", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(11);
        std::vector<DbfRow> rows(300);
        for (DbfRow& row : rows) {
            for (const DbfField& f : c.fields)
                row.values.push_back(f.name == "INDEX" ? indexes[rng() % std::size(indexes)]
                                                       : texts[rng() % std::size(texts)]);
            row.deleted = rng() % 7 == 0;
        }
        ASSERT_TRUE(WriteDbf(File(), c.fields, rows));

        std::vector<TBbsRecord> fast(rows.size()), byFields(rows.size());
        std::atomic<uint64_t> done{0};
        const auto count = static_cast<int32_t>(rows.size());
        TStoreRun a{1, count, fast.data(), static_cast<uint32_t>(rows.size()), &done};
        TStoreRun b = a;
        b.out = byFields.data();
        ASSERT_EQ(ReadRunFromBytes(Table(), a), c.fast);
        ReadRunByFields(Table(), b);
        EXPECT_TRUE(b.complete);
        EXPECT_GT(b.loaded, 200u);
        if (!c.fast) continue;
        ASSERT_EQ(a.loaded, b.loaded);
        EXPECT_TRUE(a.complete);
        for (uint32_t r = 0; r < a.loaded; ++r) {
            if (std::memcmp(&fast[r], &byFields[r], sizeof(TBbsRecord)) != 0) {
                ExpectSameBoard(byFields[r], fast[r], "row " + std::to_string(r));
                ADD_FAILURE() << "row " << r << " differs in its bytes";
                break;
            }
        }
    }
}

TEST_F(BoardStoreTest, ATableThatCannotBeOpenedGivesNoStore) {
    EXPECT_EQ(TBoardStore::Load(Table()), nullptr);       // no file
    ASSERT_TRUE(bbstest::WriteFile(File(), "\x03\x5E"));  // shorter than a header
    EXPECT_EQ(TBoardStore::Load(Table()), nullptr);
}

// ---- lists as positions against lists as copies ----

TEST_F(BoardStoreTest, PositionListsBehaveAsCopyingListsUnderEveryOperation) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        stores_.Forget();
        Write(RandomTable(1500, seed));
        const auto store = stores_.Get(Table());
        ASSERT_NE(store, nullptr);
        const std::vector<TBbsRecord> rows = ScanRows(File());
        // Another store, as a list opened after the file changed is on.
        const std::string otherTable = dir_ / "other";
        ASSERT_TRUE(bbstest::WriteBoards(otherTable + ".dbf", RandomTable(400, seed + 100)));
        const auto otherStore = TBoardStore::Load(otherTable);
        ASSERT_NE(otherStore, nullptr);
        const std::vector<TBbsRecord> otherRows = ScanRows(otherTable + ".dbf");

        std::mt19937 rng(seed);
        // Starting lists: the alphabetical list and each area's list.
        RefList want = RefList::Of(rows);
        TBbsCollection got = TBbsCollection::OnStore(store, store->Alphabetical());
        ExpectSameList(want, got, "alphabetical");
        for (const char* code : {"011", "01", "0", "", "099"}) {
            const auto inArea = [code](const TBbsRecord& b) {
                return b.AREA_C.view().starts_with(code);
            };
            ExpectSameList(RefList::Of(rows, inArea),
                           TBbsCollection::OnStore(store, store->AreaRows(code)),
                           std::string("area ") + code);
        }

        for (int step = 0; step < 60; ++step) {
            const std::string where = "step " + std::to_string(step);
            const unsigned digit = rng() % 10;
            const auto numberEnds = [digit](const TBbsRecord& b) {
                return !b.NUMBER.empty() && b.NUMBER[b.NUMBER.size() - 1] == char('0' + digit);
            };
            switch (rng() % 6) {
                case 0:
                case 1: {  // Del, a few times
                    for (int k = 0; k < 5 && want.boards.size() > 1; ++k) {
                        const std::size_t i = rng() % want.boards.size();
                        want.boards.erase(want.boards.begin() + static_cast<std::ptrdiff_t>(i));
                        got.AtRemove(i);
                    }
                    break;
                }
                case 2: {  // search within the list
                    std::vector<std::size_t> hits;
                    RefList found;
                    for (std::size_t i = 0; i < want.boards.size(); ++i) {
                        if (numberEnds(want.boards[i])) {
                            hits.push_back(i);
                            found.Insert(want.boards[i]);
                        }
                    }
                    if (hits.empty()) break;
                    want = found;
                    got = got.Pick(hits);
                    break;
                }
                case 3: {  // merge a whole-table search of the same store
                    std::vector<uint32_t> matched;
                    for (uint32_t r = 0; r < rows.size(); ++r)
                        if (numberEnds(rows[r])) matched.push_back(r);
                    TBbsCollection found =
                        TBbsCollection::OnStore(store, store->FirstOfEachName(matched));
                    ExpectSameList(RefList::Of(rows, numberEnds), found, where + " search");
                    for (const TBbsRecord& b : RefList::Of(rows, numberEnds).boards) want.Insert(b);
                    got.MergeCopies(found);
                    // What was taken is the list's own: the result may go.
                    found.AtRemove(0);
                    found = {};
                    break;
                }
                case 4: {  // merge a list of another store
                    const auto inArea = [](const TBbsRecord& b) {
                        return b.AREA_C.view() == "012";
                    };
                    TBbsCollection other =
                        TBbsCollection::OnStore(otherStore, otherStore->AreaRows("012"));
                    for (const TBbsRecord& b : RefList::Of(otherRows, inArea).boards)
                        want.Insert(b);
                    got.MergeCopies(other);
                    other = {};
                    break;
                }
                case 5: {  // merge boards that belong to no store
                    TBoardList loose;
                    for (int k = 0; k < 3; ++k) {
                        auto b = std::make_unique<TBbsRecord>(rows[rng() % rows.size()]);
                        b->NUMBER = "loose " + std::to_string(k);
                        if (k == 2) b->NAME = "Loose " + std::to_string(step);
                        want.Insert(*b);
                        loose.push_back(std::move(b));
                    }
                    got.MergeCopies(TBoardView(loose));
                    break;
                }
            }
            ExpectSameList(want, got, where);
            if (::testing::Test::HasFailure()) return;
            // LowerBound agrees with the model's too.
            const std::string probe = want.boards[rng() % want.boards.size()].NAME.str();
            const auto at = std::lower_bound(want.boards.begin(), want.boards.end(), probe,
                                             [](const TBbsRecord& b, const std::string& n) {
                                                 return CompareNames(b.NAME.view(), n) < 0;
                                             });
            EXPECT_EQ(got.LowerBound(probe), static_cast<std::size_t>(at - want.boards.begin()));
        }
    }
}

// Big enough for the work to be split between two threads, with names of
// many rows each, rows handed in any order, and names of bytes above 127.
TEST_F(BoardStoreTest, FirstOfEachNameOfManyRowsIsTheFirstRowOfEachName) {
    const uint32_t n = 2 * kParallelRows + 123;
    std::mt19937 rng(7);
    std::vector<TBbsRecord> records(n);
    for (TBbsRecord& b : records) {
        const unsigned k = rng() % 20000;
        b.NAME = (k % 3 == 0 ? "\x9F" : k % 3 == 1 ? "a" : "A") + std::to_string(k / 3);
    }
    const auto store = TBoardStore::FromRecords(records);
    struct Case {
        const char* what;
        std::size_t every;  // one row of so many taken
    };
    for (const Case c : {Case{"every row", 1}, Case{"a third", 3}, Case{"one in forty", 40},
                         Case{"one in four hundred", 400}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> rows;
        for (uint32_t r = 0; r < n; ++r)
            if (r % c.every == 0) rows.push_back(r);
        std::shuffle(rows.begin(), rows.end(), rng);
        std::map<std::string, uint32_t> first;  // bytes compared unsigned
        for (const uint32_t r : rows) {
            auto [at, added] = first.emplace(records[r].NAME.str(), r);
            if (!added) at->second = std::min(at->second, r);
        }
        std::vector<uint32_t> want;
        for (const auto& [name, r] : first) want.push_back(r);
        EXPECT_EQ(store->FirstOfEachName(rows), want);
    }
}

// A list shares the store's order until it changes; a Del in one window's
// list is not seen by another window's list of the same store.
TEST_F(BoardStoreTest, ListsOfOneStoreShareTheOrderButNotTheirChanges) {
    Write(Named({"C", "A", "B"}));
    const auto store = stores_.Get(Table());
    ASSERT_NE(store, nullptr);
    TBbsCollection one = TBbsCollection::OnStore(store, store->Alphabetical());
    TBbsCollection two = TBbsCollection::OnStore(store, store->Alphabetical());
    EXPECT_EQ(one.Items()[0], two.Items()[0]);  // the very same board, not a copy
    one.AtRemove(0);
    auto d = std::make_unique<TBbsRecord>();
    d->NAME = "D";
    one.Insert(std::move(d));
    ASSERT_EQ(two.Count(), 3u);
    EXPECT_EQ(two.At(0).NAME.view(), "A");
    ASSERT_EQ(one.Count(), 3u);
    EXPECT_EQ(one.At(0).NAME.view(), "B");
    EXPECT_EQ(one.At(2).NAME.view(), "D");
    EXPECT_EQ(store->Alphabetical()->size(), 3u);
}

}  // namespace
