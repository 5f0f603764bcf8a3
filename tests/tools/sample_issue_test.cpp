// The bundled sample issue and the synthetic issues, read back with the
// program's own table reader and cross-checked with an independent one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mkissue/issue.h"
#include "mkissue/synthetic.h"
#include "support/test_support.h"
#include "table/dbf_table.h"
#include "tools_test_util.h"

using bbstest::ReadFile;
using bbstest::TempDir;

namespace {

// One record as the tests see it: deleted is set when the record's deletion byte is '*', and
// values holds one entry per field the caller asked for, so a lookup with at() throws for a name
// that was not requested.
struct Row {
    bool deleted = false;
    std::map<std::string, std::string> values;  // as GetField gives them
};

// Every record, deleted ones included, in file order.
std::vector<Row> ReadRows(const std::string& path, const std::vector<DbfField>& fields) {
    std::vector<Row> rows;
    TDbfTable table(path);
    table.Open();
    EXPECT_EQ(table.Status, TDbfStatus::Ok) << path;
    // A failed open has already been recorded by the EXPECT above; the empty result then makes the
    // callers' count checks fail instead of reading a table in a bad state.
    if (table.Status != TDbfStatus::Ok) return rows;
    // Record numbers run from 1 to RecCount inclusive, so a table with RecCount 0 yields no rows.
    for (int32_t n = 1; n <= table.RecCount; ++n) {
        table.GoTo(n);
        EXPECT_EQ(table.Status, TDbfStatus::Ok) << path << " record " << n;
        Row row;
        row.deleted = table.Deleted == '*';
        // Each field is read by name from the current record, so the map keys are exactly the
        // names in fields.
        for (const DbfField& f : fields) row.values[f.name] = table.GetField(f.name);
        rows.push_back(std::move(row));
    }
    table.Close();
    return rows;
}

// Copies the rows whose deleted flag is false and keeps their file order.
std::vector<Row> Live(const std::vector<Row>& rows) {
    std::vector<Row> live;
    for (const Row& r : rows)
        if (!r.deleted) live.push_back(r);
    return live;
}

// Base-10 strtol skips leading whitespace and stops at the first non-digit, so "  42" gives 42 and
// text with no leading digits gives 0, which the blurb tests treat as no blurb.
long Number(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

// Two lowercase hex digits per byte, high nibble first: "A" (0x41) becomes "41" and an empty value
// becomes an empty string. Byte values, including non-printing ones, can then be compared and
// printed without ambiguity.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The dump format of dbfread_dump.py, built from our own reader.
std::string OurDump(const std::string& path, const std::string& name,
                    const std::vector<DbfField>& fields) {
    std::string out = "TABLE " + name + "\n";
    for (const DbfField& f : fields)
        out += "FIELD " + f.name + " " + f.type + " " + std::to_string(f.length) + "\n";
    const std::vector<Row> rows = ReadRows(path, fields);
    // COUNT counts every record, deleted ones included, because ReadRows keeps them all.
    out += "COUNT " + std::to_string(rows.size()) + "\n";
    // Live records are written first and deleted ones second, each group in file order, so the two
    // dumps must also agree on that grouping.
    for (bool deleted : {false, true}) {
        for (const Row& r : rows) {
            if (r.deleted != deleted) continue;
            out += deleted ? "DELETED " : "LIVE ";
            for (std::size_t k = 0; k < fields.size(); ++k)
                out += (k ? "|" : "") + Hex(r.values.at(fields[k].name));
            out += "\n";
        }
    }
    return out;
}

// Collects everything the command writes to standard output. exitCode stays -1 if popen fails, if
// pclose fails, or if the child does not exit normally, for example when a signal ends it.
std::string RunAndCapture(const std::string& command, int& exitCode) {
    std::string out;
    exitCode = -1;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return out;
}

// Our reader and dbfread must see the same fields, records, deletion flags
// and values, so that our writer and reader cannot agree on a wrong format.
void ExpectDbfreadAgrees(const std::string& dir) {
    if (!HAVE_DBFREAD) GTEST_SKIP() << "no python3 with dbfread when configured (scripts/deps.sh)";
    // The three tables and their field lists are paired here so that both readers are given the
    // same field order.
    const struct {
        const char* name;
        const std::vector<DbfField>& fields;
    } tables[] = {{"areas.dbf", AreasFields()},
                  {"bbs.dbf", BoardsFields()},
                  {"control.dbf", ControlFields()}};
    for (const auto& t : tables) {
        int exitCode = 0;
        const std::string theirs = RunAndCapture(
            std::string(PYTHON) + " " + DBFREAD_DUMP + " " + dir + "/" + t.name, exitCode);
        // ASSERT_EQ returns from this helper on failure, so the tables after a failing one are not
        // compared.
        ASSERT_EQ(exitCode, 0) << "dbfread failed on " << t.name
                               << " (is python3-dbfread installed? scripts/deps.sh)";
        EXPECT_EQ(theirs, OurDump(dir + "/" + t.name, t.name, t.fields)) << t.name;
    }
}

// mkissue runs once per suite, and every test reads the same output directory. SetUp turns a
// failed run into a failure of each test instead of a cascade of file errors.
class SampleIssue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The directory is a static owned through a raw pointer so it outlives the individual
        // tests; TearDownTestSuite deletes it and clears the pointer.
        dir_ = new TempDir();
        // ran_ is true only for exit code 0; RunCommand reports an abnormal exit as -1.
        ran_ = RunCommand(std::string(MKISSUE_PATH) + " " + SAMPLE_DIR + " " + dir_->Path()) == 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ran_) << "mkissue failed on the sample sources"; }

    static std::string Path(const std::string& name) { return *dir_ / name; }

    static TempDir* dir_;
    static bool ran_;
};

TempDir* SampleIssue::dir_ = nullptr;
bool SampleIssue::ran_ = false;

TEST_F(SampleIssue, WritesAllSixFilesWithWholeRecords) {
    for (const char* name : {"areas.dbf", "bbs.dbf", "control.dbf"})
        EXPECT_GT(ReadFile(Path(name)).size(), 32u) << name;
    const std::size_t blurbs = ReadFile(Path("bbs.txt")).size();
    EXPECT_GT(blurbs, 0u);
    // bbs.txt must hold whole blurbs of kBlurbLines records of kBlurbRecordSize bytes each; a
    // partial blurb leaves a nonzero remainder.
    EXPECT_EQ(blurbs % (kBlurbLines * kBlurbRecordSize), 0u);
    EXPECT_EQ(ReadFile(Path("special.inx")).size() % kSpecialIndexSize, 0u);
    EXPECT_EQ(ReadFile(Path("special.txt")).size() % kSpecialLineSize, 0u);
}

TEST_F(SampleIssue, BoardsAndAreasCoverTheCasesTheProgramMeets) {
    // all keeps deleted rows, so the check below can require at least one.
    const std::vector<Row> all = ReadRows(Path("bbs.dbf"), BoardsFields());
    const std::vector<Row> boards = Live(all);
    const std::vector<Row> areas = Live(ReadRows(Path("areas.dbf"), AreasFields()));
    EXPECT_GE(boards.size(), 400u);
    EXPECT_GE(areas.size(), 12u);
    EXPECT_GT(all.size(), boards.size()) << "no deleted board rows";

    std::map<std::string, int> names;
    std::size_t noSysop = 0, noNets = 0, noMail = 0, noFeatures = 0, bracketed = 0;
    std::size_t fido = 0, ilink = 0, rsanet = 0, unreachable = 0;
    for (const Row& b : boards) {
        const auto& v = b.values;
        ++names[v.at("NAME")];
        noSysop += v.at("SYSOP").empty();
        noNets += v.at("NETS").empty();
        noMail += v.at("MAIL").empty();
        noFeatures += v.at("SPECIAL").empty();
        // A board counts when its NUMBER begins with its own area code in brackets; for example
        // AREA_C "416" with NUMBER "(416) 555-0100" counts.
        bracketed += v.at("NUMBER").starts_with("(" + v.at("AREA_C") + ")");
        fido += !v.at("FIDO").empty();
        ilink += !v.at("ILINK").empty();
        rsanet += !v.at("RSANET").empty();
        bool inArea = false;
        // A board is reachable when its AREA_C begins with the AREA_C of any live area, so an area
        // code that is a prefix of the board's code also matches.
        for (const Row& a : areas) inArea |= v.at("AREA_C").starts_with(a.values.at("AREA_C"));
        unreachable += !inArea;
    }
    std::size_t duplicated = 0;
    // Counts distinct names that occur more than once, not the extra rows they add.
    for (const auto& [name, count] : names) duplicated += count > 1;
    EXPECT_GE(duplicated, 2u);
    EXPECT_GT(noSysop, 0u);
    EXPECT_GT(noNets, 0u);
    EXPECT_GT(noMail, 0u);
    EXPECT_GT(noFeatures, 0u);
    EXPECT_GT(bracketed, boards.size() / 2);
    EXPECT_GT(fido, 0u);
    EXPECT_GT(ilink, 0u);
    EXPECT_GT(rsanet, 0u);
    EXPECT_EQ(unreachable, 0u) << "live boards outside every live area";
}

TEST_F(SampleIssue, EveryCodeOfEveryCodeTableIsUsed) {
    // The codes as the information page and the search dialogs know them.
    const struct {
        const char* field;
        std::vector<std::string> codes;
        // For NETS, MAIL and SPECIAL each character of the value is a separate code; SFWARE and
        // BAUD values must match a code as a whole.
        bool perCharacter;
    } tables[] = {
        {"SFWARE",
         {"P", "M", "R", "O", "X", "W", "B", "U", "S", "F", "Y", "I", "T", "Z", "E", "A"},
         false},
        {"BAUD", {"HS", "DS", "MN", "24", "V3", "VB", "SM", "16"}, false},
        {"NETS", {"F", "I", "+", "R"}, true},
        {"MAIL", {"Q", "R", "O", "B", "U"}, true},
        {"SPECIAL", {"C", "\x9F", "*", "$", "T", "%", "N", "G"}, true},
    };
    const std::vector<Row> boards = Live(ReadRows(Path("bbs.dbf"), BoardsFields()));
    for (const auto& t : tables) {
        std::set<std::string> seen;
        for (const Row& b : boards) {
            const std::string& v = b.values.at(t.field);
            if (t.perCharacter) {
                for (char c : v) seen.insert(std::string(1, c));
            } else {
                seen.insert(v);
            }
        }
        for (const std::string& code : t.codes)
            EXPECT_TRUE(seen.count(code)) << t.field << " never holds " << Hex(code);
    }
}

TEST_F(SampleIssue, BlurbIndexesPointAtWholeBlurbs) {
    const std::size_t records = ReadFile(Path("bbs.txt")).size() / kBlurbRecordSize;
    std::size_t withBlurb = 0;
    const std::vector<Row> boards = ReadRows(Path("bbs.dbf"), BoardsFields());
    for (const Row& b : boards) {
        // INDEX 0 means no blurb, and text with no leading digits also reads as 0.
        const long index = Number(b.values.at("INDEX"));
        if (index == 0) continue;
        ++withBlurb;
        EXPECT_GE(index, 5) << b.values.at("NAME");
        // The blurb occupies records index to index + kBlurbLines - 1, so index + kBlurbLines may
        // equal the record count but must not exceed it.
        EXPECT_LE(static_cast<std::size_t>(index) + kBlurbLines, records) << b.values.at("NAME");
    }
    // The count includes deleted rows, and the integer division rounds the threshold down.
    EXPECT_GT(withBlurb, boards.size() * 3 / 4);
}

TEST_F(SampleIssue, ControlNamesAMonthAndAYear) {
    TDbfTable table(Path("control.dbf"));
    table.Open();
    ASSERT_EQ(table.Status, TDbfStatus::Ok);
    // First() moves to record 1 so that GetField reads the only row this test needs.
    table.First();
    ASSERT_EQ(table.Status, TDbfStatus::Ok);
    const long month = Number(table.GetField("MONTH"));
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_EQ(table.GetField("YEAR").size(), 4u);
    table.Close();
}

TEST_F(SampleIssue, SpecialIndexEntriesPointInsideTheLines) {
    const std::string inx = ReadFile(Path("special.inx"));
    const std::string txt = ReadFile(Path("special.txt"));
    const std::size_t lines = txt.size() / kSpecialLineSize;
    const std::size_t entries = inx.size() / kSpecialIndexSize;
    EXPECT_GE(entries, 3u);
    EXPECT_LE(entries, 5u);
    bool longerThanAScreen = false;
    for (std::size_t e = 0; e < entries; ++e) {
        // Each entry is kSpecialIndexSize bytes; r points to the entry's first byte, which must
        // lie in 1..kSpecialTitleMax.
        const auto* r = reinterpret_cast<const unsigned char*>(inx.data() + e * kSpecialIndexSize);
        EXPECT_GE(r[0], 1);
        EXPECT_LE(r[0], kSpecialTitleMax);
        // Bytes 41 to 44 are assembled low byte first into a signed line number. The top byte is
        // widened to uint32_t before the shift so that bit 31 is not shifted into a signed int.
        const int32_t first = static_cast<int32_t>(r[41] | r[42] << 8 | r[43] << 16 |
                                                   static_cast<uint32_t>(r[44]) << 24);
        // Bytes 45 and 46 form a little-endian line count.
        const uint16_t count = static_cast<uint16_t>(r[45] | r[46] << 8);
        EXPECT_GE(first, 0) << "entry " << e;
        EXPECT_LE(static_cast<std::size_t>(first) + count, lines) << "entry " << e;
        // At least one entry must cover more than 25 lines.
        longerThanAScreen |= count > 25;
        std::set<unsigned char> colours;
        // A negative first has already failed above; starting at lines makes the loop below read
        // nothing.
        const std::size_t begin = first < 0 ? lines : static_cast<std::size_t>(first);
        // The k < lines bound keeps an entry that runs past the end from reading outside txt.
        for (std::size_t k = begin; k < begin + count && k < lines; ++k) {
            const auto* line =
                reinterpret_cast<const unsigned char*>(txt.data()) + k * kSpecialLineSize;
            EXPECT_LE(line[0], 80) << "line " << k;
            // The second byte of each line is collected, and each entry must show at least two
            // distinct values.
            colours.insert(line[1]);
        }
        EXPECT_GE(colours.size(), 2u) << "entry " << e << " has one colour";
    }
    EXPECT_TRUE(longerThanAScreen);
}

TEST_F(SampleIssue, DbfreadReadsTheSameTables) {
    ExpectDbfreadAgrees(dir_->Path());
}

// Each test gets a fresh TempDir. SOURCE_DATE_EPOCH is set before any write and unset afterwards
// so that later tests do not inherit it.
class SyntheticIssue : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        ::setenv("SOURCE_DATE_EPOCH", "780969600", 1);  // fixed header dates
    }
    void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
    TempDir dir_;
};

TEST_F(SyntheticIssue, RealisticAndReadableByBothReaders) {
    constexpr uint32_t kBoards = 3000;
    std::string error;
    ASSERT_TRUE(WriteSyntheticIssue(dir_.Path(), kBoards, error)) << error;

    const std::vector<Row> all = ReadRows(dir_ / "bbs.dbf", BoardsFields());
    // WriteSyntheticIssue writes kBoards records, deleted ones included.
    ASSERT_EQ(all.size(), kBoards);
    const std::vector<Row> live = Live(all);
    // With 3000 boards, the bounds of 10 and 60 allow roughly 0.3% to 2% deleted rows.
    const std::size_t deleted = all.size() - live.size();
    EXPECT_GE(deleted, 10u);  // about 1%
    EXPECT_LE(deleted, 60u);
    std::map<std::string, int> names;
    std::size_t withBlurb = 0;
    std::size_t rare = 0;  // boards whose blurb names the rare word
    const std::string blurbs = ReadFile(dir_ / "bbs.txt");
    const std::string word(kSyntheticRareWord);
    for (const Row& b : all) {
        ++names[b.values.at("NAME")];
        const long index = Number(b.values.at("INDEX"));
        withBlurb += index != 0;
        if (index != 0)
            rare += blurbs.substr(index * kBlurbRecordSize, kBlurbLines * kBlurbRecordSize)
                        .find(word) != std::string::npos;
        EXPECT_FALSE(b.values.at("NAME").empty());
        for (const char* field : {"NAME", "SYSOP"}) {
            std::string text = b.values.at(field);
            // NAME and SYSOP are lowercased before the search, so the word must not appear there
            // in any spelling that lowercases to it.
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(text.find(word), std::string::npos) << text;
        }
    }
    // With 3000 boards these bounds are 15 and 60.
    EXPECT_GE(rare, kBoards / 200);  // about 1%
    EXPECT_LE(rare, kBoards / 50);
    std::size_t repeats = 0;
    // A name used three times adds 2, so repeats counts extra copies rather than distinct names.
    for (const auto& [name, count] : names) repeats += count - 1;
    EXPECT_GE(repeats, 10u);  // about 1%
    EXPECT_LE(repeats, 60u);
    // Deleted rows count here; the threshold is 3000 * 3 / 4 = 2250.
    EXPECT_GT(withBlurb, kBoards * 3 / 4);
    EXPECT_EQ(Live(ReadRows(dir_ / "areas.dbf", AreasFields())).size(), 20u);

    ExpectDbfreadAgrees(dir_.Path());
}

TEST_F(SyntheticIssue, LargeIssuesShareBlurbsWithinSixteenBitIndexes) {
    // More boards than blurbs fit: INDEX runs up to the last whole blurb.
    constexpr uint32_t kBoards = 20000;
    std::string error;
    ASSERT_TRUE(WriteSyntheticIssue(dir_.Path(), kBoards, error)) << error;
    const std::size_t records = ReadFile(dir_ / "bbs.txt").size() / kBlurbRecordSize;
    // The file may hold at most kMaxBlurbRecord + 1 records, which are numbered from 0.
    EXPECT_LE(records, kMaxBlurbRecord + 1);
    long highest = 0;
    for (const Row& b : ReadRows(dir_ / "bbs.dbf", BoardsFields())) {
        const long index = Number(b.values.at("INDEX"));
        highest = std::max(highest, index);
        if (index != 0) {
            EXPECT_LE(static_cast<std::size_t>(index) + kBlurbLines, records);
        }
    }
    EXPECT_GT(highest, 32767);  // read back as unsigned 16-bit record numbers
    // 65535 - 4 is 65531, the highest index whose blurb still ends within a 16-bit record number.
    EXPECT_LE(highest, 65535 - 4);
}

TEST_F(SyntheticIssue, SameSizeGivesTheSameBytes) {
    std::string error;
    TempDir other;
    ASSERT_TRUE(other.Ok());
    // Both issues are written with the same size and the same SOURCE_DATE_EPOCH from SetUp, so
    // every byte of every file must match.
    ASSERT_TRUE(WriteSyntheticIssue(dir_.Path(), 500, error)) << error;
    ASSERT_TRUE(WriteSyntheticIssue(other.Path(), 500, error)) << error;
    for (const char* name :
         {"areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt", "special.inx", "special.txt"}) {
        const std::string bytes = ReadFile(dir_ / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, ReadFile(other / name)) << name;
    }
}

}  // namespace
