// The dBASE III writer that builds fixtures and sample issues.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"

using bbstest::ReadFile;
using bbstest::TempDir;

namespace {

class WriterTest : public ::testing::Test {
  protected:
    // Setting SOURCE_DATE_EPOCH fixes the header's date bytes, so the expected bytes do not depend
    // on the day the test runs.
    void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }  // 2023-11-14
    void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

// One 32-byte field descriptor as the writer lays it out: zero-filled, with the name from byte 0,
// the type at byte 11 and the length at byte 16.
std::string Descriptor(const std::string& name, char type, uint8_t length) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = static_cast<char>(length);
    return d;
}

TEST_F(WriterTest, LaysOutHeaderDescriptorsAndRecords) {
    const std::vector<DbfField> fields = {
        {"NAME", 5, 'C'}, {"N", 4, 'N'}, {"TWELVECHARSX", 3, 'C'}};
    // Row 2 shows cutting: "toolongvalue" keeps 5 bytes, "123456" keeps 4, and the absent third
    // value becomes three blanks; row 1 shows 'N' values right-aligned ("   7") and 'C' values
    // left-aligned ("ab   ").
    const std::vector<DbfRow> rows = {
        {{"ab", "7", "xyz"}, false},
        {{"toolongvalue", "123456"}, true},  // cut to width; the missing value is blank
    };
    std::string expected;
    expected += std::string("\x03\x7B\x0B\x0E", 4);  // version; 123 years after 1900, 11, 14
    expected += std::string("\x02\x00\x00\x00", 4);  // record count
    expected += std::string("\x81\x00", 2);          // header length 32 + 3 * 32 + 1
    expected += std::string("\x0D\x00", 2);          // record length 1 + 5 + 4 + 3
    expected += std::string(20, '\0');
    expected += Descriptor("NAME", 'C', 5);
    expected += Descriptor("N", 'N', 4);
    // The 12-character name is stored cut to its first 11 characters.
    expected += Descriptor("TWELVECHARS", 'C', 3);
    expected += '\x0D';
    // Each record starts with its flag, ' ' for live and '*' for deleted, and the file ends with
    // 0x1A.
    expected += " ab      7xyz";
    expected += "*toolo1234   ";
    expected += '\x1A';
    EXPECT_EQ(BuildDbf(fields, rows), expected);
}

TEST_F(WriterTest, StreamWriterWritesWhatBuildDbfBuilds) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::vector<DbfField> fields = {{"NAME", 20, 'C'}, {"INDEX", 5, 'N'}};
    std::vector<DbfRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({{"Row " + std::to_string(i), std::to_string(i)}, i % 5 == 0});

    DbfStreamWriter w;
    ASSERT_TRUE(w.Open(dir / "s.dbf", fields));
    // A second Open is refused while a table is open.
    EXPECT_FALSE(w.Open(dir / "t.dbf", fields));  // one table at a time
    for (const DbfRow& r : rows) ASSERT_TRUE(w.Add(r));
    ASSERT_TRUE(w.Close());
    // Once the table is closed, a further Close is refused.
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(ReadFile(dir / "s.dbf"), BuildDbf(fields, rows));

    ASSERT_TRUE(WriteDbf(dir / "w.dbf", fields, rows));
    EXPECT_EQ(ReadFile(dir / "w.dbf"), BuildDbf(fields, rows));
}

TEST_F(WriterTest, RefusesWhatItCannotWrite) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // 2100 descriptors need a header longer than 16 bits can say.
    const std::vector<DbfField> tooMany(2100, DbfField{"F", 1, 'C'});
    // 32 + 2100 * 32 + 1 = 67233, above 65535, so BuildDbf returns an empty string and nothing is
    // written.
    EXPECT_EQ(BuildDbf(tooMany, {}), "");
    EXPECT_FALSE(WriteDbf(dir / "a.dbf", tooMany, {}));
    DbfStreamWriter w;
    EXPECT_FALSE(w.Open(dir / "b.dbf", tooMany));
    // Add fails when no table is open.
    EXPECT_FALSE(w.Add({{"x"}, false}));

    const std::vector<DbfField> ok = {{"F", 1, 'C'}};
    // A write into a directory that does not exist fails rather than creating the directory.
    EXPECT_FALSE(WriteDbf(dir / "no/such/dir.dbf", ok, {}));
    EXPECT_FALSE(w.Open(dir / "no/such/dir.dbf", ok));
}

}  // namespace
