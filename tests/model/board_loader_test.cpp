/*
 * Tests LoadBoard, which fills a TBbsRecord from the current row of an open TDbfTable, and
 * TBoardLoader, which resolves the columns once and then loads rows the same way. The fixture
 * writes each table as bbs.dbf in a fresh temporary directory with WriteDbf, using BoardsFields
 * for the issue layout or a column list of a test's own. The tests walk rows with First, Next,
 * Locate and LocateNext and check the loaded fields, the table's Status and RecNo after each load,
 * so they fix both what is read and what LoadBoard leaves behind in the table.
 */
#include "model/board_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_test_util.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

namespace {

using bbstest::TempDir;

// deleted marks a row that the table's scans pass over, as the tests below rely on.
DbfRow Row(std::vector<std::string> values, bool deleted = false) {
    return DbfRow{std::move(values), deleted};
}

// Takes values in the order BoardsFields lists its columns and leaves the fourteenth, the INDEX
// text, to the index argument, so a test states the number it expects that text to load as, e.g.
// "120" as 120 and "$1F" as 31.
TBbsRecord Expected(std::vector<std::string> v, int16_t index) {
    TBbsRecord b;
    b.NAME = v[0];
    b.NUMBER = v[1];
    b.AREA_C = v[2];
    b.BAUD = v[3];
    b.SPECIAL = v[4];
    b.NETS = v[5];
    b.MAIL = v[6];
    b.SFWARE = v[7];
    b.SYSOP = v[8];
    b.FIDO = v[9];
    b.ILINK = v[10];
    b.RSANET = v[11];
    b.HOURS = v[12];
    b.INDEX = index;
    return b;
}

// SetUp stops a test whose temporary directory could not be made, before anything is written.
class LoadBoardTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }

    // Every call writes the same bbs.dbf; a failed write is recorded as a failure but the path is
    // still returned.
    std::string Write(const std::vector<DbfField>& fields, const std::vector<DbfRow>& rows) {
        const std::string path = dir_ / "bbs.dbf";
        EXPECT_TRUE(WriteDbf(path, fields, rows));
        return path;
    }

    TempDir dir_;
};

TEST_F(LoadBoardTest, FillsEveryFieldFromTheCurrentRow) {
    const std::vector<std::string> first = {"Alpha BBS", "011-555-1234", "011", "V3",       "C*",
                                            "FI",        "QB",           "X",
                                            "",  // no sysop listed
                                            "5:7101/1",  "ILK-9",        "",    "24 hours", "120"};
    const std::vector<std::string> third = {
        "Gamma", "021-555-0000", "021", "HS", "",    "",      "",
        "P",     "G. Sysop",     "",    "",   "7/7", "18-06", "$1F"};
    // The middle row is deleted and carries only a name, so only the first and third rows can be
    // loaded.
    const std::string path = Write(BoardsFields(), {Row(first), Row({"Beta"}, true), Row(third)});

    TDbfTable t(path.substr(0, path.size() - 4));  // the reader adds ".dbf"
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    t.First();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);

    TBbsRecord b;
    LoadBoard(b, t);
    ExpectSameBoard(Expected(first, 120), b, "first row");
    // An empty SYSOP cell loads as an empty field.
    EXPECT_TRUE(b.SYSOP.empty());
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.RecNo, 1);

    t.Next();  // skips the deleted row
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    LoadBoard(b, t);
    ExpectSameBoard(Expected(third, 31), b, "third row");
    EXPECT_EQ(t.RecNo, 3);

    t.Next();
    // A Next past the last live row ends with OutOfRange.
    EXPECT_EQ(t.Status, TDbfStatus::OutOfRange);
    t.Close();
}

// A later reader takes the columns' places from the column table instead of
// the file's header; a table written as an issue is must have them there.
TEST_F(LoadBoardTest, TheIssueLayoutHasEveryColumnWhereTheColumnTableSays) {
    const std::string path = Write(BoardsFields(), {Row({"Alpha"})});
    TDbfTable t(path);
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    // The record length and each column's offset and width, as the header places them, must match
    // kBoardRecordLength and the kBoardColumns entry of the same name.
    EXPECT_EQ(t.Shape().recordLength, kBoardRecordLength);
    for (const TBoardColumn& c : kBoardColumns) {
        const TDbfTable::FieldRef f = t.Lookup(c.name);
        ASSERT_TRUE(f.found) << c.name;
        EXPECT_EQ(f.offset, c.offset) << c.name;
        EXPECT_EQ(f.length, c.width) << c.name;
    }
    t.Close();
}

TEST_F(LoadBoardTest, LocateLoopRunsOnAfterEachLoad) {
    std::vector<DbfRow> rows;
    // Locate on "011" matches A2's "0115" too, while A3, also "011", is deleted and B1 and B2
    // differ; LoadBoard between searches must keep the position so LocateNext goes on from there,
    // giving A1 then A2.
    const char* names[][2] = {
        {"A1", "011"}, {"B1", "021"}, {"A2", "0115"}, {"A3", "011"}, {"B2", "021"}};
    for (auto& [name, area] : names) {
        std::vector<std::string> v(BoardsFields().size());
        v[0] = name;
        v[2] = area;
        rows.push_back(Row(v, std::string(name) == "A3"));
    }
    const std::string path = Write(BoardsFields(), rows);

    TDbfTable t(path);
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    std::vector<std::string> found;
    if (t.Locate("AREA_C", "011")) {
        do {
            TBbsRecord b;
            LoadBoard(b, t);
            found.push_back(b.NAME.str());
        } while (t.LocateNext("AREA_C", "011"));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"A1", "A2"}));
    t.Close();
}

TEST_F(LoadBoardTest, MissingColumnsGiveEmptyFieldsAndLeaveTheIndexStatus) {
    // No SYSOP, HOURS or INDEX column.
    const std::vector<DbfField> fields = {{"NAME", 30, 'C'}, {"NUMBER", 16, 'C'}, {"NETS", 5, 'C'}};
    const std::string path = Write(fields, {Row({"Only Three", "555", "F"})});

    TDbfTable t(path);
    t.Open();
    t.First();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    TBbsRecord b;
    // Both fields are set first so the checks show that missing columns clear them to empty and 0
    // rather than leaving old values.
    b.SYSOP = "left over";
    b.INDEX = 9;
    LoadBoard(b, t);
    EXPECT_EQ(b.NAME.view(), "Only Three");
    EXPECT_EQ(b.NUMBER.view(), "555");
    EXPECT_EQ(b.NETS.view(), "F");
    EXPECT_TRUE(b.SYSOP.empty());
    EXPECT_TRUE(b.HOURS.empty());
    EXPECT_EQ(b.INDEX, 0);
    // The INDEX lookup came last and found nothing.
    EXPECT_EQ(t.Status, TDbfStatus::FieldNotFound);
    EXPECT_EQ(t.RecNo, 1);
    t.Close();
}

TEST_F(LoadBoardTest, WiderColumnsAreCutToTheRecordFields) {
    // Columns wider than the record's fields: NAME at 40 keeps its first 30 characters, SYSOP at
    // 50 its first 35, SFWARE at 3 its first one.
    std::vector<DbfField> fields = BoardsFields();
    fields[0].length = 40;  // NAME
    fields[8].length = 50;  // SYSOP
    fields[7].length = 3;   // SFWARE
    fields[13] = {"INDEX", 8, 'C'};
    std::vector<std::string> v(fields.size());
    v[0] = std::string(30, 'N') + "0123456789";
    v[8] = std::string(35, 'S') + "overflow";
    v[7] = "XYZ";
    v[13] = "12345678";
    const std::string path = Write(fields, {Row(v)});

    TDbfTable t(path);
    t.Open();
    t.First();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    TBbsRecord b;
    LoadBoard(b, t);
    EXPECT_EQ(b.NAME.view(), std::string(30, 'N'));
    EXPECT_EQ(b.SYSOP.view(), std::string(35, 'S'));
    EXPECT_EQ(b.SFWARE.view(), "X");
    EXPECT_EQ(b.INDEX, 12345);  // INDEX is read as a text of five characters
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    t.Close();
}

TEST_F(LoadBoardTest, ClosedTableGivesAnEmptyBoard) {
    const std::string path = Write(BoardsFields(), {Row({"Alpha"})});
    TDbfTable t(path);
    TBbsRecord b;
    // The stale name shows that a table never opened still clears the record, with INDEX 0 and
    // Status NotOpen.
    b.NAME = "stale";
    LoadBoard(b, t);
    EXPECT_TRUE(b.NAME.empty());
    EXPECT_EQ(b.INDEX, 0);
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);
}

// The bulk loader resolves the columns once and must give what LoadBoard
// gives, row by row, Status included, on both a full and a partial table.
TEST_F(LoadBoardTest, BoardLoaderMatchesLoadBoard) {
    // The second layout puts INDEX first and has no SYSOP; the third has no INDEX, so the loader
    // meets reordered and missing columns.
    const std::vector<std::vector<DbfField>> layouts = {
        BoardsFields(),
        {{"INDEX", 5, 'N'}, {"HOURS", 11, 'C'}, {"NAME", 30, 'C'}},  // other order
        {{"NAME", 30, 'C'}, {"SYSOP", 35, 'C'}},                     // no INDEX
    };
    for (const auto& fields : layouts) {
        std::vector<DbfRow> rows;
        for (int i = 0; i < 20; ++i) {
            std::vector<std::string> v(fields.size());
            for (std::size_t k = 0; k < fields.size(); ++k) {
                // INDEX cells get i times 7 and the rest their column name plus i, so every cell
                // differs; rows 3, 8, 13 and 18 are deleted, leaving 16 live rows.
                v[k] = fields[k].name == "INDEX" ? std::to_string(i * 7)
                                                 : fields[k].name + std::to_string(i);
            }
            rows.push_back(Row(v, i % 5 == 3));
        }
        const std::string path = Write(fields, rows);
        SCOPED_TRACE(fields[0].name + " first, " + std::to_string(fields.size()) + " columns");

        TDbfTable a(path);
        TDbfTable b(path);
        a.Open();
        b.Open();
        a.First();
        b.First();
        TBoardLoader loader(b);
        EXPECT_EQ(b.Status, TDbfStatus::Ok);  // resolving leaves the scan's Status alone
        int loaded = 0;
        // Both tables skip the same deleted rows, so they are expected to leave Ok together;
        // EXPECT_GT below fails if no row was loaded.
        while (a.Status == TDbfStatus::Ok && b.Status == TDbfStatus::Ok) {
            TBbsRecord viaLoadBoard, viaLoader;
            LoadBoard(viaLoadBoard, a);
            loader.Load(viaLoader);
            ExpectSameBoard(viaLoadBoard, viaLoader, "row " + std::to_string(a.RecNo));
            EXPECT_EQ(a.Status, b.Status);
            ++loaded;
            a.Next();
            b.Next();
        }
        EXPECT_GT(loaded, 0);
        a.Close();
        b.Close();
    }
}

}  // namespace
