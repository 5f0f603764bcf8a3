// Reading special.inx and special.txt, damaged files included, and writing a
// list as plain text.
#include "special/special_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "special_records.h"
#include "support/test_support.h"

namespace {

using bbstest::ReadFile;
using bbstest::TempDir;
using bbstest::WriteFile;

using specialtest::InxRecord;
using specialtest::TxtRecord;

// One shown line as its attribute byte and its text as a plain string, so a whole list compares
// with == and prints in a failure message.
struct Shown {
    uint8_t attr;
    std::string text;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Keeps the lines in their order and converts each text with str(), so the result can be compared
// with a case's expected vector.
std::vector<Shown> Show(const TSpecialLines& lines) {
    std::vector<Shown> out;
    for (const TSpecialLine& l : lines) out.push_back({l.Attr, l.Text.str()});
    return out;
}

TSpecialLine Line(uint8_t attr, std::string_view text) {
    TSpecialLine l;
    l.Attr = attr;
    l.Text = text;
    return l;
}

// The attribute prints in hex and the stream goes back to decimal afterwards, so later output on
// the same stream is not affected; attribute 0x1E with text one prints as 1e:"one".
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << std::hex << int(s.attr) << std::dec << ":\"" << s.text << "\"";
}

// One case: the raw bytes of special.inx and the entries expected from them, in file order.
struct IndexCase {
    const char* what;
    std::string bytes;
    std::vector<TSpecialIndexEntry> want;
};

// Every case overwrites the same special.inx, so each read sees only that case's bytes. The two
// partial-record cases show that a trailing fragment of 46 bytes or fewer yields no entry.
TEST(SpecialIndex, EntriesAsStored) {
    const std::string forty(40, 'T');
    const IndexCase cases[] = {
        {"empty file", "", {}},
        {"one record", InxRecord("New Boards", 0, 37), {{"New Boards", 0, 37}}},
        {"two records in file order",
         InxRecord("B", 5, 2) + InxRecord("A", 0, 5),
         {{"B", 5, 2}, {"A", 0, 5}}},
        {"title bytes past the length are ignored",
         InxRecord("Closed Boards", 0, 1, 6),
         {{"Closed", 0, 1}}},
        {"a length above 40 reads 40", InxRecord(forty, 3, 1, 200), {{forty, 3, 1}}},
        {"negative first record and the largest count",
         InxRecord("X", -2, 65535),
         {{"X", -2, 65535}}},
        {"a title of length 0", InxRecord("", 9, 4), {{"", 9, 4}}},
        {"a partial record at the end is left out",
         InxRecord("Whole", 1, 2) + InxRecord("Cut", 0, 1).substr(0, 46),
         {{"Whole", 1, 2}}},
        {"a file shorter than one record", std::string(46, 'x'), {}},
    };
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(dir / "special.inx", c.bytes));
        const auto got = ReadSpecialIndex(dir / "special.inx");
        // An empty or too-short file still has a value with no entries; only a file that cannot be
        // read gives none, as the next test checks.
        ASSERT_TRUE(got.has_value());
        ASSERT_EQ(got->size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ((*got)[i].Title, c.want[i].Title);
            EXPECT_EQ((*got)[i].FirstRecord, c.want[i].FirstRecord);
            EXPECT_EQ((*got)[i].LineCount, c.want[i].LineCount);
        }
    }
}

TEST(SpecialIndex, AFileThatCannotBeReadIsNoIndex) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // A missing file and a directory in the file's place both give no value.
    EXPECT_FALSE(ReadSpecialIndex(dir / "missing.inx").has_value());
    std::filesystem::create_directory(dir / "folder.inx");
    EXPECT_FALSE(ReadSpecialIndex(dir / "folder.inx").has_value());
}

// A FIFO in a special file's place cannot be read, and no read waits for a
// writer to come.
TEST(SpecialFiles, AFifoIsUnreadableWithoutWaiting) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"special.inx", "special.txt"})
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0644), 0);
    // Both flags start true, so a read that never ran also fails the checks below; only a read
    // that ran and returned no value makes them false.
    bool index = true, lines = true;
    EXPECT_TRUE(bbstest::ReturnsWithoutAWriter(
        dir / "special.inx", [&] { index = ReadSpecialIndex(dir / "special.inx").has_value(); }));
    EXPECT_TRUE(bbstest::ReturnsWithoutAWriter(dir / "special.txt", [&] {
        lines = ReadSpecialLines(dir / "special.txt", {"", 0, 1}).has_value();
    }));
    EXPECT_FALSE(index);
    EXPECT_FALSE(lines);
}

// One case: the bytes of special.txt, the index entry whose lines are read, and the lines expected
// back.
struct LinesCase {
    const char* what;
    std::string text;  // special.txt
    TSpecialIndexEntry entry;
    std::vector<Shown> want;
};

// The length cases show that the stored length counts one more than the text: length 4 over abcdef
// gives abc, and lengths 0 and 1 both give an empty text that keeps its attribute. A range is
// clipped to the records present. For example, first record -2 with count 3 covers records -2 to
// 0, so only record 0 (one) is read, while -5 with count 3 ends before record 0 and gives nothing.
TEST(SpecialLines, TheEntrysRecordsThatTheFileHoldsWhole) {
    const std::string full(79, 'F');
    // Four records; the second list starts at record 2.
    const std::string four = TxtRecord(0x1E, "one") + TxtRecord(0x4F, "two") +
                             TxtRecord(0x8C, "three") + TxtRecord(0x07, "four");
    const LinesCase cases[] = {
        {"attributes and texts",
         four,
         {"", 0, 4},
         {{0x1E, "one"}, {0x4F, "two"}, {0x8C, "three"}, {0x07, "four"}}},
        {"a list in the middle", four, {"", 1, 2}, {{0x4F, "two"}, {0x8C, "three"}}},
        {"length 0: empty, in the stored colour",
         TxtRecord(0x2E, "junk", 0, 'z'),
         {"", 0, 1},
         {{0x2E, ""}}},
        {"length 1: empty", TxtRecord(0x5A, "junk", 1, 'z'), {"", 0, 1}, {{0x5A, ""}}},
        {"bytes past the length are not text",
         TxtRecord(0x17, "abcdef", 4, 'z'),
         {"", 0, 1},
         {{0x17, "abc"}}},
        {"the full 79 characters", TxtRecord(0x70, full), {"", 0, 1}, {{0x70, full}}},
        {"a length above 80 stops at the record's end",
         TxtRecord(0x70, full, 200) + TxtRecord(0x07, "next"),
         {"", 0, 1},
         {{0x70, full}}},
        {"a count of 0", four, {"", 1, 0}, {}},
        {"a list that runs past the end", four, {"", 2, 10}, {{0x8C, "three"}, {0x07, "four"}}},
        {"a partial last record is no line",
         four + TxtRecord(0x1F, "cut").substr(0, 80),
         {"", 3, 2},
         {{0x07, "four"}}},
        {"a first record past the end", four, {"", 4, 1}, {}},
        {"a first record far past the end", four, {"", 0x7FFFFFFF, 65535}, {}},
        {"a negative first record: only the records from 0 on", four, {"", -2, 3}, {{0x1E, "one"}}},
        {"entirely before the start", four, {"", -5, 3}, {}},
        {"an empty file", "", {"", 0, 3}, {}},
    };
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(dir / "special.txt", c.text));
        const auto got = ReadSpecialLines(dir / "special.txt", c.entry);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(Show(*got), c.want);
    }
}

// The count of 65535 claims far more lines than the two records the file holds. The capacity check
// shows that storage is sized by what is actually read, not by the count.
TEST(SpecialLines, ADamagedCountCostsNoMoreThanTheFile) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(WriteFile(dir / "special.txt", TxtRecord(0x07, "a") + TxtRecord(0x07, "b")));
    const auto got = ReadSpecialLines(dir / "special.txt", {"", 0, 65535});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), 2u);
    EXPECT_LE(got->capacity(), 2u);
    // A missing special.txt gives no value, unlike an empty one, which gives an empty list.
    EXPECT_FALSE(ReadSpecialLines(dir / "missing.txt", {"", 0, 1}).has_value());
}

// Attributes are dropped and every line, empty ones included, ends in CR LF. Writing twice to one
// name truncates, so a shorter second list leaves no tail from the first.
TEST(SpecialExportFile, LinesWithoutColoursEachEndingInCrLf) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TSpecialLines lines(3);
    lines[0] = Line(0x1E, "  NEW BOARDS");
    lines[1] = Line(0x8C, "");
    lines[2] = Line(0x70, std::string(79, 'x'));
    ASSERT_TRUE(WriteSpecialText(dir / "spec.txt", lines, TIssue(dir.Path())));
    EXPECT_EQ(ReadFile(dir / "spec.txt"), "  NEW BOARDS\r\n\r\n" + std::string(79, 'x') + "\r\n");

    // A second export to the name replaces the first, whatever its length.
    lines.resize(1);
    lines[0] = Line(0x07, "short");
    ASSERT_TRUE(WriteSpecialText(dir / "spec.txt", lines, TIssue(dir.Path())));
    EXPECT_EQ(ReadFile(dir / "spec.txt"), "short\r\n");

    // A list without lines gives an empty file.
    ASSERT_TRUE(WriteSpecialText(dir / "none.txt", {}, TIssue(dir.Path())));
    EXPECT_EQ(ReadFile(dir / "none.txt"), "");
}

// 2000 lines of 79 characters plus CR LF come to 162000 bytes, so writes to /dev/full fail while
// the lines are still being written. The one-line list fails only when its buffer is flushed at
// the close.
TEST(SpecialExportFile, FailuresAreReported) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Enough lines to fill the stream's buffer more than once.
    TSpecialLines lines(2000, Line(0x07, std::string(79, 'y')));

    // A full disk: the name is a link to /dev/full.
    std::filesystem::create_symlink("/dev/full", dir / "full.txt");
    EXPECT_FALSE(WriteSpecialText(dir / "full.txt", lines, TIssue(dir.Path())));
    // A short list fails only when the buffer is written at the close.
    EXPECT_FALSE(WriteSpecialText(dir / "full.txt", TSpecialLines(1), TIssue(dir.Path())));

    std::filesystem::create_directory(dir / "folder");
    // A directory given as the target fails and is left in place as a directory.
    EXPECT_FALSE(WriteSpecialText(dir / "folder", lines, TIssue(dir.Path())));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // A path whose folders do not exist fails.
    EXPECT_FALSE(WriteSpecialText(dir / "no/such/dir.txt", lines, TIssue(dir.Path())));
}

}  // namespace
