// Damaged and hostile table files: every one ends in a status, never in a
// crash, an overrun or an allocation sized by what the header claims.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

using bbstest::TempDir;
using bbstest::WriteFile;

namespace {

// The header length follows from the layout: 32 fixed bytes, 32 per field descriptor, one closing
// byte. The record length is a deletion-flag byte plus the widths of both fields.
const std::vector<DbfField> kFields = {{"NAME", 10, 'C'}, {"AREA_C", 3, 'C'}};
constexpr size_t kHeaderLength = 32 + 2 * 32 + 1;  // 97
constexpr size_t kRecordLength = 1 + 10 + 3;       // 14

// "Alphabetic" fills NAME's 10 bytes exactly, so a clipped NAME shows how many bytes survive. The
// deleted second row is skipped by scans and searches. Four records mean an intact scan ends at
// RecNo 5.
const std::vector<DbfRow> kRows = {
    {{"Alphabetic", "011"}, false},
    {{"Beta", "011"}, true},
    {{"Gamma", "012"}, false},
    {{"Delta", "021"}, false},
};

// Little-endian, low byte first: 500 = 0x01F4 puts 0xF4 at `at` and 0x01 at `at + 1`. The cases
// use offset 8 for the header length and offset 10 for the record length.
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Two 16-bit halves, low half first, so offset 4 receives the whole record count little-endian.
void Put32(std::string& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Counted before and after a run of opens; equal counts show no descriptor was left behind. The
// iterator's own descriptor is counted both times alike.
size_t OpenDescriptors() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)e;
        ++n;
    }
    return n;
}

// Only `open` is checked when the open fails, so defaults are enough for those cases. `endRecNo`
// is RecNo where the scan stopped.
struct Outcome {
    TDbfStatus open = TDbfStatus::Ok;
    uint16_t fieldCount = 0;
    TDbfStatus scanEnd = TDbfStatus::OutOfRange;
    int32_t endRecNo = 0;
};

TEST(DamagedTableTest, HeaderAndLengthDamageEndsInAStatus) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        Outcome expected;
    };
    // Header length 96 gives (96 - 33) / 32 = 1 field, and 0, 32 or 33 give none, yet all four
    // records still scan. Record length 0 stops at record 1. "cut inside record 3" keeps 97 + 28 +
    // 5 bytes: two whole records, so the scan stops at 3.
    const Case cases[] = {
        {"intact", [](std::string&) {}, {TDbfStatus::Ok, 2, TDbfStatus::OutOfRange, 5}},
        {"shorter than the fixed header",
         [](std::string& b) { b.resize(31); },
         {TDbfStatus::ShortRead}},
        {"empty file", [](std::string& b) { b.clear(); }, {TDbfStatus::ShortRead}},
        {"header longer than the file",
         [](std::string& b) { Put16(b, 8, 500); },
         {TDbfStatus::ShortRead}},
        {"header cut inside",
         [](std::string& b) { b.resize(kHeaderLength - 1); },
         {TDbfStatus::ShortRead}},
        {"header length 0",
         [](std::string& b) { Put16(b, 8, 0); },
         {TDbfStatus::Ok, 0, TDbfStatus::OutOfRange, 5}},
        {"header length 32",
         [](std::string& b) { Put16(b, 8, 32); },
         {TDbfStatus::Ok, 0, TDbfStatus::OutOfRange, 5}},
        {"header length 33",
         [](std::string& b) { Put16(b, 8, 33); },
         {TDbfStatus::Ok, 0, TDbfStatus::OutOfRange, 5}},
        {"header one byte short",
         [](std::string& b) { Put16(b, 8, 96); },
         {TDbfStatus::Ok, 1, TDbfStatus::OutOfRange, 5}},
        {"record length 0",
         [](std::string& b) { Put16(b, 10, 0); },
         {TDbfStatus::Ok, 2, TDbfStatus::ShortRead, 1}},
        {"record count far beyond the file",
         [](std::string& b) { Put32(b, 4, 2000000000); },
         {TDbfStatus::Ok, 2, TDbfStatus::ShortRead, 5}},
        {"record count of all ones",
         [](std::string& b) { Put32(b, 4, 0xFFFFFFFF); },
         {TDbfStatus::Ok, 2, TDbfStatus::ShortRead, 5}},
        {"cut inside record 3",
         [](std::string& b) { b.resize(kHeaderLength + 2 * kRecordLength + 5); },
         {TDbfStatus::Ok, 2, TDbfStatus::ShortRead, 3}},
        {"fields wider than the record",
         [](std::string& b) { Put16(b, 10, 8); },
         {TDbfStatus::Ok, 2, TDbfStatus::OutOfRange, 5}},
    };
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const size_t descriptorsBefore = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages fresh intact bytes, so damage from one case never carries into the
        // next.
        std::string bytes = BuildDbf(kFields, kRows);
        c.damage(bytes);
        ASSERT_TRUE(WriteFile(dir / "t.dbf", bytes));
        // The name is given without its extension; the table opens t.dbf.
        TDbfTable t(dir / "t");
        t.Open();
        EXPECT_EQ(t.Status, c.expected.open);
        EXPECT_EQ(t.IsOpen, c.expected.open == TDbfStatus::Ok);
        // A failed open has nothing to scan.
        if (!t.IsOpen) continue;
        EXPECT_EQ(t.FieldCount, c.expected.fieldCount);
        // The scan runs until the status leaves Ok; the status and RecNo it leaves are what the
        // case expects.
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
            // Field values never reach beyond the record.
            EXPECT_LE(t.GetField("NAME").size(), 10u);
            EXPECT_LE(t.GetField("AREA_C").size(), 3u);
        }
        EXPECT_EQ(t.Status, c.expected.scanEnd);
        EXPECT_EQ(t.RecNo, c.expected.endRecNo);
    }
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);  // failed opens give the file back
}

TEST(DamagedTableTest, FieldsAreClippedToTheRecordLength) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string bytes = BuildDbf(kFields, kRows);
    Put16(bytes, 10, 8);  // NAME keeps 7 of its 10 bytes, AREA_C lies outside the record
    ASSERT_TRUE(WriteFile(dir / "t.dbf", bytes));
    TDbfTable t(dir / "t");
    t.Open();
    t.GoTo(1);
    ASSERT_EQ(t.Status, TDbfStatus::Ok);
    // Record length 8 less the flag byte leaves 7 bytes, so "Alphabetic" reads as its first 7.
    EXPECT_EQ(t.GetField("NAME"), "Alphabe");
    EXPECT_EQ(t.GetField("AREA_C"), "");
    // A field lying wholly outside the record reads as empty and is no error.
    EXPECT_EQ(t.Status, TDbfStatus::Ok);
}

// A locate that meets a record it cannot read whole stops there with the
// short-read status: nothing beyond it can be read either.
TEST(DamagedTableTest, LocateStopsAtARecordItCannotRead) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string bytes = BuildDbf(kFields, kRows);
    // Records 1 and 2 are whole and record 3 has only 5 bytes, so the search meets the cut record
    // before the match in record 4.
    bytes.resize(kHeaderLength + 2 * kRecordLength + 5);
    ASSERT_TRUE(WriteFile(dir / "t.dbf", bytes));
    TDbfTable t(dir / "t");
    t.Open();
    EXPECT_FALSE(t.Locate("AREA_C", "021"));  // the match lies in record 4
    EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
    EXPECT_EQ(t.RecNo, 2);  // the last record read

    // Reopening starts the search from the top again. Record 2 also holds "011" but is deleted, so
    // LocateNext goes on into the cut record 3.
    t.Close();
    t.Open();
    EXPECT_TRUE(t.Locate("AREA_C", "011"));
    EXPECT_EQ(t.RecNo, 1);
    EXPECT_FALSE(t.LocateNext("AREA_C", "011"));
    EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
}

// Every header byte replaced by values that matter to a reader: zero, blank,
// the deletion mark, and bytes with high bits set. Whatever the header then
// claims, the reader keeps to the file and to its own buffers.
TEST(DamagedTableTest, EveryHeaderByteDamaged) {
    const std::string intact = BuildDbf(kFields, kRows);
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Covers the fixed header, both field descriptors and the closing byte.
    for (size_t at = 0; at < kHeaderLength; ++at) {
        for (uint8_t v : {0x00, 0x01, 0x20, 0x2A, 0x7F, 0x80, 0xFF}) {
            std::string bytes = intact;
            bytes[at] = static_cast<char>(v);
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(v));
            ASSERT_TRUE(WriteFile(dir / "t.dbf", bytes));
            TDbfTable t(dir / "t");
            t.Open();
            // A damaged header may only fail to open as a short read.
            if (t.Status != TDbfStatus::Ok) {
                EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
                continue;
            }
            // Read back from the damaged bytes. With 0x2A at byte 8 the header length is 42,
            // giving no fields; with 0xFF at byte 9 the header runs past the file and the open
            // fails.
            const uint16_t headerLength =
                static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
            const uint16_t recordLength =
                static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8;
            // The same rule as the intact header: (97 - 33) / 32 = 2.
            EXPECT_EQ(t.FieldCount, headerLength < 33 ? 0 : (headerLength - 33) / 32);
            for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
                for (uint16_t k = 1; k <= t.FieldCount; ++k) {
                    // A value never takes in the flag byte, so it stays shorter than the record.
                    EXPECT_LT(t.FieldValue(t.FieldAt(k)).size(), size_t{recordLength});
                    EXPECT_LE(t.GetField(t.FieldName(k)).size(), 255u);
                }
            }
            // A scan ends past the last record or at one it cannot read.
            EXPECT_TRUE(t.Status == TDbfStatus::OutOfRange || t.Status == TDbfStatus::ShortRead)
                << static_cast<int>(t.Status);
        }
    }
}

// A valid table cut at every length opens and scans to a status, and every
// record that lies whole in the file reads as it was written.
TEST(DamagedTableTest, TruncationAtEveryLength) {
    const std::vector<DbfField> fields = {{"NAME", 12, 'C'}, {"N", 4, 'N'}, {"FLAG", 1, 'C'}};
    const std::vector<DbfRow> rows = {
        {{"one", "1", "Y"}, false}, {{"two", "2", "N"}, true},   {{"three", "3", ""}, false},
        {{"four", "4", "Y"}, true}, {{"five", "5", "Y"}, false}, {{"six", "6", "N"}, false},
    };
    const std::string full = BuildDbf(fields, rows);
    // 129 header bytes, 18-byte records: 129 + 6 * 18 = 237. The assertion below adds one more
    // byte after the last record, 238.
    const size_t headerLength = 32 + 3 * 32 + 1;
    const size_t recordLength = 1 + 12 + 4 + 1;
    const int32_t count = static_cast<int32_t>(rows.size());
    ASSERT_EQ(full.size(), headerLength + count * recordLength + 1);

    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const size_t descriptorsBefore = OpenDescriptors();
    // Both ends are included: the empty file and the complete one.
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(WriteFile(dir / "t.dbf", full.substr(0, length)));
        TDbfTable t(dir / "t");
        t.Open();
        if (length < headerLength) {
            EXPECT_EQ(t.Status, TDbfStatus::ShortRead);
            EXPECT_FALSE(t.IsOpen);
            continue;
        }
        ASSERT_EQ(t.Status, TDbfStatus::Ok);
        // Length 169 gives (169 - 129) / 18 = 2 whole records. The cap at count keeps the byte
        // after the records from adding one.
        const int32_t whole =
            std::min<int32_t>(count, static_cast<int32_t>((length - headerLength) / recordLength));

        std::vector<std::string> seen;
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
            seen.push_back(t.GetField("NAME") + "/" + t.GetField("N") + "/" + t.GetField("FLAG"));
        }
        std::vector<std::string> expected;
        for (int32_t n = 0; n < whole; ++n) {
            const DbfRow& r = rows[n];
            if (r.deleted) continue;
            // N comes back right-aligned to its width of 4 ("1" as "   1"). NAME and FLAG come
            // back as written, and the empty FLAG of "three" stays empty.
            expected.push_back(r.values[0] + "/" + std::string(4 - r.values[1].size(), ' ') +
                               r.values[1] + "/" + r.values[2]);
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(t.Status, whole == count ? TDbfStatus::OutOfRange : TDbfStatus::ShortRead);
        // The scan stops on the first record not whole in the file, or one past the last.
        EXPECT_EQ(t.RecNo, whole + 1);

        // A failed Locate ends with Ok only when every record could be read. GoTo on the last
        // record succeeds only in a complete file.
        t.Close();
        t.Open();
        EXPECT_FALSE(t.Locate("NAME", "nothing"));
        EXPECT_EQ(t.Status, whole == count ? TDbfStatus::Ok : TDbfStatus::ShortRead);
        t.GoTo(count);
        EXPECT_EQ(t.Status, whole == count ? TDbfStatus::Ok : TDbfStatus::ShortRead);
    }
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

}  // namespace
