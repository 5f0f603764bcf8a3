// The reader on well-formed tables: scans, record numbers, field values and
// the prefix search.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

using bbstest::ReadFile;
using bbstest::TempDir;
using bbstest::WriteFile;

namespace {

// Four fields give records of 1 + 30 + 3 + 5 + 8 = 47 bytes, and LONGFIELDNM uses all eleven
// characters a descriptor name holds, which the name-matching test relies on.
const std::vector<DbfField> kFields = {
    {"NAME", 30, 'C'}, {"AREA_C", 3, 'C'}, {"INDEX", 5, 'N'}, {"LONGFIELDNM", 8, 'C'}};

// Deleted rows sit between live ones and at the end of a run of matches.
const std::vector<DbfRow> kRows = {
    {{"Alpha BBS", "011", "12", "x"}, false},       // 1
    {{"Beta", "011", "0", ""}, true},               // 2
    {{"Gamma", "012", "7", ""}, false},             // 3
    {{"   Lead", "011", "3", "tail"}, false},       // 4
    {{"Omega", "011", "", ""}, true},               // 5
    {{"Zulu", "021", "99999", "12345678"}, false},  // 6
};

// Each test starts from bbs.dbf written fresh from kFields and kRows, and opens it by its name
// without extension, which the table completes to bbs.dbf.
class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        ASSERT_TRUE(WriteDbf(dir_ / "bbs.dbf", kFields, kRows));
    }

    // Writes other.dbf and opens it, so each call replaces the file any earlier call wrote; a
    // failed write or open is recorded as a test failure, but the table is still returned.
    std::unique_ptr<TDbfTable> OpenTable(const std::vector<DbfField>& fields,
                                         const std::vector<DbfRow>& rows) {
        EXPECT_TRUE(WriteDbf(dir_ / "other.dbf", fields, rows));
        auto t = std::make_unique<TDbfTable>(dir_ / "other");
        t->Open();
        EXPECT_EQ(t->Status, TDbfStatus::Ok);
        return t;
    }

    TempDir dir_;
};

TEST_F(ReaderTest, OpenLoadsHeaderAndReadsNoRecord) {
    TDbfTable t(dir_ / "bbs");
    EXPECT_FALSE(t.IsOpen);
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_TRUE(t.IsOpen);
    // Opening reads the header only: RecNo already says 1 though no record has been read, and
    // RecCount is the header's count with deleted records included.
    EXPECT_EQ(t.RecNo, 1);
    EXPECT_EQ(t.RecCount, 6);
    EXPECT_EQ(t.FieldCount, 4);
    // The record buffer is zero-filled until something is read.
    EXPECT_EQ(t.GetField("NAME"), "");
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.GetField("INDEX"), "");
}

TEST_F(ReaderTest, ScanVisitsLiveRecordsAndEndsPastTheLast) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    std::vector<std::string> names;
    std::vector<int32_t> recNos;
    // First reads the first live record and Next the next live one; the loop ends on the first
    // status that is not Ok, which after record 6 is OutOfRange with RecNo one past RecCount.
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
        names.push_back(t.GetField("NAME"));
        recNos.push_back(t.RecNo);
    }
    EXPECT_EQ(recNos, (std::vector<int32_t>{1, 3, 4, 6}));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha BBS", "Gamma", "   Lead", "Zulu"}));
    EXPECT_EQ(t.Status, TDbfStatus::OutOfRange);
    EXPECT_EQ(t.RecNo, 7);
}

// Open leaves RecNo at 1 without reading, so Next starts looking at record 2 rather than returning
// record 1.
TEST_F(ReaderTest, NextRightAfterOpenStartsAtRecordTwo) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    t.Next();  // record 2 is deleted, so the next live one is 3
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.RecNo, 3);
}

TEST_F(ReaderTest, ValuesLoseTrailingBlanksAndKeepLeadingOnes) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    t.GoTo(4);
    EXPECT_EQ(t.GetField("NAME"), "   Lead");
    EXPECT_EQ(t.GetField("INDEX"), "    3");  // numbers stay right-aligned
    t.GoTo(6);
    EXPECT_EQ(t.GetField("LONGFIELDNM"), "12345678");  // a full field loses nothing
}

TEST_F(ReaderTest, GoToReadsDeletedRecordsAndKeepsRecNoOnFailure) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    // GoTo reads any record, deleted or not, and shows its mark in Deleted instead of skipping it.
    t.GoTo(2);
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.Deleted, '*');
    EXPECT_EQ(t.GetField("NAME"), "Beta");

    t.GoTo(3);
    EXPECT_EQ(t.Deleted, ' ');
    t.GoTo(0);  // the current record again
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.RecNo, 3);
    EXPECT_EQ(t.GetField("NAME"), "Gamma");

    // A failed GoTo leaves both RecNo and the record buffer as they were, so GetField still
    // answers from record 3.
    t.GoTo(t.RecCount + 1);
    EXPECT_EQ(t.Status, TDbfStatus::OutOfRange);
    EXPECT_EQ(t.RecNo, 3);
    EXPECT_EQ(t.GetField("NAME"), "Gamma");

    t.GoTo(-1);  // nothing lies before the first record
    EXPECT_EQ(t.Status, TDbfStatus::SeekError);
    EXPECT_EQ(t.RecNo, 3);
}

TEST_F(ReaderTest, FieldNamesCompareExactlyOnTheirFirstElevenCharacters) {
    struct Case {
        const char* name;
        const char* value;
        TDbfStatus status;
    };
    // Each name is tried through GetField and through Lookup plus FieldValue; both routes must set
    // the same status and give the same value, with "" for any name not found.
    const Case cases[] = {
        {"NAME", "Zulu", TDbfStatus::Ok},
        {"name", "", TDbfStatus::FieldNotFound},  // case-sensitive
        {"NAM", "", TDbfStatus::FieldNotFound},   // no prefix match
        {"NAME ", "", TDbfStatus::FieldNotFound},
        {"", "", TDbfStatus::FieldNotFound},
        {"LONGFIELDNM", "12345678", TDbfStatus::Ok},
        {"LONGFIELDNMXYZ", "12345678", TDbfStatus::Ok},  // cut to 11 before comparing
        {"LONGFIELDN", "", TDbfStatus::FieldNotFound},
    };
    TDbfTable t(dir_ / "bbs");
    t.Open();
    t.GoTo(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.GetField(c.name), c.value);
        EXPECT_EQ(t.Status, c.status);
        TDbfTable::FieldRef ref = t.Lookup(c.name);
        EXPECT_EQ(t.Status, c.status);
        EXPECT_EQ(ref.found, c.status == TDbfStatus::Ok);
        EXPECT_EQ(t.FieldValue(ref), c.value);
    }
}

TEST_F(ReaderTest, FastPathMatchesGetFieldOnEveryRecord) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    std::vector<TDbfTable::FieldRef> refs;
    for (const DbfField& f : kFields) refs.push_back(t.Lookup(f.name));
    int rows = 0;
    for (int32_t n = 1; n <= t.RecCount; ++n) {
        t.GoTo(n);
        ASSERT_EQ(t.Status, TDbfStatus::Ok);
        for (size_t k = 0; k < kFields.size(); ++k) {
            EXPECT_EQ(t.FieldValue(refs[k]), t.GetField(kFields[k].name));
            EXPECT_EQ(t.FieldValue(t.FieldAt(static_cast<uint16_t>(k + 1))),
                      t.GetField(kFields[k].name));
        }
        ++rows;
    }
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(t.FieldName(1), "NAME");
    EXPECT_EQ(t.FieldName(4), "LONGFIELDNM");
    // Field numbers run from 1 to FieldCount; 0 and 5 lie outside and give an empty name and a ref
    // that is not found.
    EXPECT_EQ(t.FieldName(0), "");
    EXPECT_EQ(t.FieldName(5), "");
    EXPECT_FALSE(t.FieldAt(5).found);
    t.Close();
    // A ref kept past Close reads as empty rather than as the last record read.
    EXPECT_EQ(t.FieldValue(refs[0]), "");
}

// Widths 1 to 20 put the end of a value at every position of the eight-byte
// words the padding is skipped by; padding is blanks, NULs or a mix.
TEST_F(ReaderTest, TrailingPaddingOfAnyWidthIsRemoved) {
    // Interior blanks, high bytes and control bytes must all survive; only the trailing blanks and
    // NULs that padding leaves are cut. Row r holds the first min(r, w) characters in each field
    // of width w.
    const std::string text = std::string("a b\xA0\x80 \x01z\xFF  q  r\x02s", 18) + "tu";
    std::vector<DbfField> fields;
    for (int w = 1; w <= 20; ++w) fields.push_back({"F" + std::to_string(w), uint8_t(w), 'C'});
    std::vector<DbfRow> rows;
    for (int r = 0; r <= 20; ++r) {
        DbfRow row;
        for (int w = 1; w <= 20; ++w) row.values.push_back(text.substr(0, std::min(r, w)));
        rows.push_back(row);
    }
    std::string bytes = BuildDbf(fields, rows);
    // A 32-byte file header, 20 descriptors of 32 bytes and a terminator byte: 32 + 640 + 1 = 673.
    const size_t headerLength = 32 + 20 * 32 + 1;
    // A deletion flag plus widths 1 to 20, which sum to 20 * 21 / 2 = 210, so 211 bytes per
    // record.
    const size_t recordLength = 1 + 20 * 21 / 2;
    // Rows 1, 4, 7...: NUL padding; rows 2, 5, 8...: NUL and blank alternating.
    for (int r = 0; r <= 20; ++r) {
        // Skips the deletion flag to land on the first byte of field F1 in row r.
        size_t at = headerLength + r * recordLength + 1;
        // After ++w, w - 1 is the width of the field just done, so at moves to the next field's
        // start: from F1 to F2 it grows by 1, from F2 to F3 by 2.
        for (int w = 1; w <= 20; ++w, at += w - 1) {
            // Positions from the value's length up to the width are the padding the writer filled
            // with blanks; rows with r % 3 == 0 keep those blanks.
            for (int i = std::min(r, w); i < w; ++i) {
                if (r % 3 == 1 || (r % 3 == 2 && i % 2 == 0)) bytes[at + i] = '\0';
            }
        }
    }
    ASSERT_TRUE(WriteFile(dir_ / "pad.dbf", bytes));
    TDbfTable t(dir_ / "pad");
    t.Open();
    for (int r = 0; r <= 20; ++r) {
        t.GoTo(r + 1);
        ASSERT_EQ(t.Status, TDbfStatus::Ok);
        for (int w = 1; w <= 20; ++w) {
            std::string expected = text.substr(0, std::min(r, w));
            // The expected value strips what GetField strips; for r = 2 the prefix "a " becomes
            // "a".
            while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\0')) {
                expected.pop_back();
            }
            ASSERT_EQ(t.GetField("F" + std::to_string(w)), expected)
                << "row " << r << " width " << w;
        }
    }
}

TEST_F(ReaderTest, ANameUsedTwiceFindsTheFirstField) {
    // Field A is both the first and the third descriptor; a lookup by name must stop at the first
    // match, whatever was looked up before.
    auto t =
        OpenTable({{"A", 3, 'C'}, {"B", 3, 'C'}, {"A", 3, 'C'}}, {{{"one", "two", "3rd"}, false}});
    t->First();
    // In every order of asking, including the order of the descriptors.
    EXPECT_EQ(t->GetField("A"), "one");
    EXPECT_EQ(t->GetField("B"), "two");
    EXPECT_EQ(t->GetField("A"), "one");
    EXPECT_EQ(t->FieldValue(t->Lookup("A")), "one");
    EXPECT_EQ(t->FieldValue(t->FieldAt(3)), "3rd");
    EXPECT_EQ(t->FieldName(3), "A");
}

TEST_F(ReaderTest, FieldStartsWithIsAByteExactPrefixTest) {
    struct Case {
        const char* value;
        const char* text;
        bool expected;
    };
    // The value compared is the trimmed one, so "AB " stored in the record reads back as "AB" and
    // no longer starts with "AB "; an empty text is a prefix of any value, even an empty one.
    const Case cases[] = {
        {"AB", "ABC", false}, {"ABCD", "ABC", true}, {"ABCD", "abc", false},
        {"ABC", "ABC", true}, {"ABCD", "", true},    {"", "", true},
        {"", "A", false},     {" AB", "AB", false},  {"AB ", "AB ", false},  // blanks were cut
    };
    std::vector<DbfRow> rows;
    for (const Case& c : cases) rows.push_back({{c.value}, false});
    auto t = OpenTable({{"NAME", 30, 'C'}}, rows);
    for (int32_t n = 1; n <= t->RecCount; ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(std::string(c.value) + " / " + c.text);
        t->GoTo(n);
        EXPECT_EQ(t->FieldStartsWith("NAME", c.text), c.expected);
        EXPECT_EQ(t->Status, TDbfStatus::Ok);
    }
    // A missing field gives false and sets FieldNotFound, where a mere mismatch leaves Status Ok.
    EXPECT_FALSE(t->FieldStartsWith("NONE", ""));
    EXPECT_EQ(t->Status, TDbfStatus::FieldNotFound);
}

TEST_F(ReaderTest, LocateAndLocateNextSkipDeletedRecords) {
    struct Case {
        const char* key;
        std::vector<int32_t> found;
        int32_t lastRecNo;  // where the unsuccessful search leaves the table
    };
    // Records 2 and 5 carry area 011 but are deleted, so "011" finds only 1 and 4. Each search
    // that runs out ends with RecNo on the last record, 6, and Status Ok, unlike a scan with Next,
    // which ends past it with OutOfRange.
    const Case cases[] = {
        {"011", {1, 4}, 6}, {"01", {1, 3, 4}, 6}, {"", {1, 3, 4, 6}, 6},
        {"021", {6}, 6},    {"9", {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TDbfTable t(dir_ / "bbs");
        t.Open();
        std::vector<int32_t> found;
        // Locate begins at the first record and LocateNext at the record after the current one;
        // both return false once no live record further on matches.
        for (bool hit = t.Locate("AREA_C", c.key); hit; hit = t.LocateNext("AREA_C", c.key)) {
            found.push_back(t.RecNo);
            EXPECT_TRUE(t.GetField("AREA_C").starts_with(c.key));
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(t.Status, TDbfStatus::Ok);
        EXPECT_EQ(t.RecNo, c.lastRecNo);
    }
}

TEST_F(ReaderTest, LocateStopsOnAMissingFieldOrAnEarlierFailure) {
    TDbfTable t(dir_ / "bbs");
    t.Open();
    // A missing field fails on the first record read, before any value is compared.
    EXPECT_FALSE(t.Locate("NOSUCH", "0"));
    EXPECT_EQ(t.Status, TDbfStatus::FieldNotFound);
    EXPECT_EQ(t.RecNo, 1);  // the first record was read, then the scan ended

    // With a failure still in Status, nothing is read.
    t.GoTo(3);
    // GetField on a missing name leaves FieldNotFound in Status; Locate and LocateNext then return
    // false without moving.
    t.GetField("NOSUCH");
    EXPECT_FALSE(t.Locate("AREA_C", "011"));
    EXPECT_FALSE(t.LocateNext("AREA_C", "011"));
    EXPECT_EQ(t.Status, TDbfStatus::FieldNotFound);
    EXPECT_EQ(t.RecNo, 3);

    // On the last record, LocateNext has nothing left to read.
    t.GoTo(6);
    EXPECT_FALSE(t.LocateNext("AREA_C", ""));
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.RecNo, 6);
}

TEST_F(ReaderTest, TablesWithoutLiveRecords) {
    auto empty = OpenTable(kFields, {});
    EXPECT_EQ(empty->RecCount, 0);
    // With no records First fails at once, and RecNo stays 1.
    empty->First();
    EXPECT_EQ(empty->Status, TDbfStatus::OutOfRange);
    EXPECT_EQ(empty->RecNo, 1);
    empty->Close();
    empty->Open();
    EXPECT_FALSE(empty->Locate("NAME", ""));
    EXPECT_EQ(empty->Status, TDbfStatus::Ok);
    EXPECT_EQ(empty->RecNo, 1);

    auto deleted = OpenTable(kFields, {{{"a"}, true}, {{"b"}, true}, {{"c"}, true}});
    // First passes over the three deleted records and stops past them at RecNo 4 with OutOfRange.
    deleted->First();
    EXPECT_EQ(deleted->Status, TDbfStatus::OutOfRange);
    EXPECT_EQ(deleted->RecNo, 4);
    // The ended scan leaves its status, so a locate reads nothing...
    EXPECT_FALSE(deleted->Locate("NAME", ""));
    EXPECT_EQ(deleted->Status, TDbfStatus::OutOfRange);
    EXPECT_EQ(deleted->RecNo, 4);
    // ...until a fresh open, after which it reads every record and finds none.
    deleted->Close();
    deleted->Open();
    EXPECT_FALSE(deleted->Locate("NAME", ""));
    EXPECT_EQ(deleted->Status, TDbfStatus::Ok);
    // After reopening, a search that matches nothing ends on the last record, 3, with Status Ok,
    // the same rule the locate cases show.
    EXPECT_EQ(deleted->RecNo, 3);
}

TEST_F(ReaderTest, OpenAndCloseFollowTheTableState) {
    TDbfTable t(dir_ / "bbs");
    // Close, First, GoTo and GetField on a table never opened all set NotOpen, and GetField gives
    // "".
    t.Close();
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);
    t.First();
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);
    t.GoTo(1);
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);
    EXPECT_EQ(t.GetField("NAME"), "");
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);

    t.Open();
    t.GoTo(3);
    // A second Open is refused with AlreadyOpen and changes neither the current record nor RecNo.
    t.Open();
    EXPECT_EQ(t.Status, TDbfStatus::AlreadyOpen);
    EXPECT_TRUE(t.IsOpen);
    EXPECT_EQ(t.GetField("NAME"), "Gamma");  // the open table is untouched

    t.Close();
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_FALSE(t.IsOpen);
    // Closing twice reports NotOpen on the second call.
    t.Close();
    EXPECT_EQ(t.Status, TDbfStatus::NotOpen);

    t.Open();  // a closed table opens again, from a fresh state
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
    EXPECT_EQ(t.RecNo, 1);
    EXPECT_EQ(t.GetField("NAME"), "");
}

TEST_F(ReaderTest, TablesAreOnlyRead) {
    const std::string path = dir_ / "bbs.dbf";
    const std::string before = ReadFile(path);
    // An old modification time shows any write, even one of unchanged bytes.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    // Removes every write permission bit from the file before the table is opened.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    {
        TDbfTable t(dir_ / "bbs");
        t.Open();
        ASSERT_EQ(t.Status, TDbfStatus::Ok);
        t.First();
        t.Close();
        EXPECT_EQ(t.Status, TDbfStatus::Ok);
    }
    // Both the bytes and the modification time set above must be unchanged after the open, read
    // and close.
    EXPECT_EQ(ReadFile(path), before);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
}

TEST_F(ReaderTest, TablesInDeepDirectoriesOpen) {
    // A data directory far longer than a DOS path still finds its tables.
    std::string deep = dir_.Path();
    // Six directories of 30 letters each, a to f, add 186 characters to the temporary path.
    for (int i = 0; i < 6; ++i) deep += std::string(30, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(deep);
    ASSERT_TRUE(WriteDbf(deep + "bbs.dbf", kFields, kRows));
    TDbfTable t(deep + "bbs");
    t.Open();
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    t.First();
    EXPECT_EQ(t.GetField("NAME"), "Alpha BBS");
}

TEST_F(ReaderTest, MissingTablesAreNotFound) {
    // A directory named areas.dbf: "areas" is completed to that name and "areas.dbf" names it
    // directly, and both report FileNotFound just as the missing "nosuch" does.
    ASSERT_EQ(::mkdir((dir_ / "areas.dbf").c_str(), 0755), 0);
    for (const std::string name : {"nosuch", "areas", "areas.dbf"}) {
        SCOPED_TRACE(name);
        TDbfTable t(dir_ / name);
        t.Open();
        EXPECT_EQ(t.Status, TDbfStatus::FileNotFound);
        EXPECT_FALSE(t.IsOpen);
    }
}

TEST(InitTest, OnlyANameWithoutDotGainsTheExtension) {
    struct Case {
        std::string given;
        std::string expected;
    };
    const std::string long76(76, 'x');
    // A dot counts only in the last path component: "V1.0" and "v1.0" are directories, so their
    // tables still gain ".dbf"; "bbs." and "bbs.DBF" already have one and are kept, and "" becomes
    // ".dbf". Construction only sets the name, opens nothing and leaves Status Ok.
    const Case cases[] = {
        {"C:\\DATA\\bbs", "C:\\DATA\\bbs.dbf"},
        {"C:\\DATA\\bbs.dbf", "C:\\DATA\\bbs.dbf"},
        {"C:\\V1.0\\bbs", "C:\\V1.0\\bbs.dbf"},
        {"A:bbs", "A:bbs.dbf"},
        {"/data/v1.0/bbs", "/data/v1.0/bbs.dbf"},
        {"/data/v1.0/bbs.DBF", "/data/v1.0/bbs.DBF"},
        {"bbs", "bbs.dbf"},
        {"bbs.", "bbs."},
        {"", ".dbf"},
        {long76, long76 + ".dbf"},  // long paths are kept whole
        {"/" + std::string(200, 'y') + "/bbs", "/" + std::string(200, 'y') + "/bbs.dbf"},
        {std::string(78, 'z') + ".dbf", std::string(78, 'z') + ".dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        TDbfTable t(c.given);
        EXPECT_EQ(t.FileName, c.expected);
        EXPECT_FALSE(t.IsOpen);
        EXPECT_EQ(t.Status, TDbfStatus::Ok);
    }
}

// Records are served from blocks of the file; a table of a few megabytes
// crosses many block edges in the middle of records.
TEST(LargeTableTest, ScansAndJumpsAcrossBlockEdges) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // 1 + 30 + 7 = 38 bytes per record, so 100000 records make about 3.8 million bytes.
    const std::vector<DbfField> fields = {{"NAME", 30, 'C'}, {"N", 7, 'N'}};  // 38-byte records
    const int32_t count = 100000;
    DbfStreamWriter w;
    ASSERT_TRUE(w.Open(dir / "big.dbf", fields));
    for (int32_t i = 1; i <= count; ++i) {
        // Every seventh record is written deleted.
        ASSERT_TRUE(w.Add({{"Board " + std::to_string(i), std::to_string(i)}, i % 7 == 0}));
    }
    ASSERT_TRUE(w.Close());

    TDbfTable t(dir / "big");
    t.Open();
    ASSERT_EQ(t.RecCount, count);
    TDbfTable::FieldRef n = t.Lookup("N");
    int32_t expected = 1;
    int32_t live = 0;
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
        // expected is bumped past a multiple of 7, which is deleted; two multiples of 7 are never
        // neighbours, so one bump is enough.
        if (expected % 7 == 0) ++expected;
        ASSERT_EQ(t.RecNo, expected);
        ASSERT_EQ(std::stoi(std::string(t.FieldValue(n))), expected);
        ++expected;
        ++live;
    }
    EXPECT_EQ(t.Status, TDbfStatus::OutOfRange);
    // 100000 / 7 = 14285 records are deleted, leaving 85715 live ones.
    EXPECT_EQ(live, count - count / 7);

    // Jumps go backwards and forwards, far and to neighbours, and also to deleted records, which
    // GoTo reads and marks with '*'.
    for (int32_t target : {count, 1, 50000, 49999, 99999, 2, 27594, 27595, 27593}) {
        t.GoTo(target);
        ASSERT_EQ(t.Status, TDbfStatus::Ok);
        EXPECT_EQ(t.GetField("NAME"), "Board " + std::to_string(target));
        EXPECT_EQ(t.Deleted, target % 7 == 0 ? '*' : ' ');
    }

    // Boards 7777 and 77770 are deleted; 77771 is the first live match.
    EXPECT_TRUE(t.Locate("NAME", "Board 7777"));
    EXPECT_EQ(t.RecNo, 77771);
    // LocateNext goes on from 77771, and 77772 is live and matches the same prefix.
    EXPECT_TRUE(t.LocateNext("NAME", "Board 7777"));
    EXPECT_EQ(t.RecNo, 77772);
}

TEST(LargeTableTest, AFailedReadKeepsTheCurrentRecord) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::vector<DbfField> fields = {{"NAME", 30, 'C'}};
    std::vector<DbfRow> rows;
    for (int i = 1; i <= 60000; ++i) rows.push_back({{"Row " + std::to_string(i)}, false});
    std::string bytes = BuildDbf(fields, rows);
    // Cut inside record 50000, far past the first block read.
    bytes.resize(32 + 32 + 1 + 31 * 49999 + 10);
    // 32 header bytes, one 32-byte descriptor and the terminator make 65; records are 1 + 30 = 31
    // bytes, so 49999 full records and 10 bytes of record 50000 remain, while the header still
    // counts 60000.
    ASSERT_TRUE(WriteFile(dir / "cut.dbf", bytes));

    TDbfTable t(dir / "cut");
    t.Open();
    int32_t last = 0;
    std::string lastName;
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
        last = t.RecNo;
        lastName = t.GetField("NAME");
    }
    // The scan stops on the partial record with ShortRead and RecNo 50000, but the buffer still
    // holds record 49999.
    EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
    EXPECT_EQ(t.RecNo, 50000);
    EXPECT_EQ(last, 49999);
    EXPECT_EQ(lastName, "Row 49999");
    EXPECT_EQ(t.GetField("NAME"), "Row 49999");

    t.GoTo(10);
    // 55000 is within RecCount but past the end of the cut file, so it fails with ShortRead and
    // leaves record 10 current.
    t.GoTo(55000);
    EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
    EXPECT_EQ(t.RecNo, 10);
    EXPECT_EQ(t.GetField("NAME"), "Row 10");
}

}  // namespace
