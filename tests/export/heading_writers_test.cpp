// The ASCII and ANSI lists, byte for byte: both group the boards under area
// headings, so one table of cases describes what each list must hold, and a
// renderer per format turns it into the exact bytes of that format's layout.
#include <algorithm>

#include "export_fixture.h"
#include "model/commands.h"

namespace exporttest {
namespace {

// ---- The ASCII layout -------------------------------------------------------

const std::string kAsciiFullRule = "  " + Rep('\xC4', 72);
const std::string kAsciiHeader = "  BBS Name                  Number           Sysop";
const std::string kAsciiOpeningRule =
    "  " + Rep('\xC4', 26) + "\xC2" + Rep('\xC4', 18) + "\xC2" + Rep('\xC4', 26);
const std::string kAsciiClosingRule =
    "  " + Rep('\xC4', 26) + "\xC1" + Rep('\xC4', 18) + "\xC1" + Rep('\xC4', 26);

std::string AsciiTitle(const Area& a) {
    return "  " + Pad(a.desc, 15) + " " + Pad(a.fido, 8) + " " + Pad(a.narr, 30);
}

std::string AsciiBoard(const Board& b) {
    return "  " + Pad(b.name, 25) + " \xB3 " + Pad(b.number, 16) + " \xB3 " + Pad(b.sysop, 30);
}

// ---- The ANSI layout --------------------------------------------------------

const std::string kLineEnd = "\x1b[1;30;40m\x1b[K\x1b[1;47m";
const std::string kLeftMargin = "\x1b[1;30;40m    \x1b[1;47m";
const std::string kRedBar = "\x1b[1;31m\xB3";
const std::string kWhite = "\x1b[1;37m";
const std::string kWhiteBar = "\x1b[1;37m\xB3";
const std::string kYellow = "\x1b[1;33m";
const std::string kBlue = "\x1b[1;34m";
const std::string kGrey = "\x1b[1;30m";
const std::string kAnsiOpeningRule =
    kWhite + "  " + Rep('\xC4', 25) + "\xC2" + Rep('\xC4', 19) + "\xC2" + Rep('\xC4', 20) + "  ";
const std::string kAnsiFullRule = kWhite + "  " + Rep('\xC4', 66) + "  ";
const std::string kAnsiClosingRule =
    kWhite + "  " + Rep('\xC4', 25) + "\xC1" + Rep('\xC4', 19) + "\xC1" + Rep('\xC4', 20) + "  ";
const std::string kAnsiHeader =
    kGrey + "  BBS Name" + Rep(' ', 19) + "Number" + Rep(' ', 14) + "Sysop" + Rep(' ', 16);
const std::string kScreenOpening =
    "\x1b[0;30;40m\x1b[2J\x1b[1;30m    \x1b[1;31;47m\xDA" + Rep('\xC4', 70) + "\xBF";
const std::string kScreenClosing = "\x1b[1;30;40m    \x1b[1;31;47m\xC0" + Rep('\xC4', 70) + "\xD9";
const std::string kReset = "\x1b[0;37;40m";

std::string InBox(const std::string& content) {
    return kLeftMargin + kRedBar + content + kRedBar + kLineEnd;
}

std::string AnsiTitle(const Area& a) {
    return InBox("  " + kBlue + Pad(a.desc, 15) + " " + kGrey + Pad(a.fido, 8) + " " + kGrey +
                 Pad(a.narr, 43));
}

std::string AnsiBoard(const Board& b) {
    return InBox("  " + kYellow + Pad(b.name, 25) + kWhiteBar + " " + kYellow + Pad(b.number, 18) +
                 kWhiteBar + " " + kYellow + Pad(b.sysop, 21));
}

// ---- What a list must hold --------------------------------------------------

// A heading of an area, a board line, or the break before a further heading
// (ASCII: closing rule and empty line; ANSI: a closing rule line).
struct Item {
    enum Kind { kHeading, kBoard, kBreak } kind;
    const Area* area = nullptr;
    int board = -1;
};
Item H(const Area& a) {
    return {Item::kHeading, &a};
}
Item B(int i) {
    return {Item::kBoard, nullptr, i};
}
const Item kBreak{Item::kBreak};

enum class AreasFile { kPresent, kMissing, kTruncated, kCountTooHigh };

struct HeadingCase {
    const char* name;
    std::vector<Board> boards;
    std::vector<Item> expected;
    AreasFile areas = AreasFile::kPresent;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.name;
}

std::string RenderAscii(const HeadingCase& c) {
    std::vector<std::string> lines;
    for (const Item& it : c.expected) {
        switch (it.kind) {
            case Item::kHeading:
                lines.insert(lines.end(), {AsciiTitle(*it.area), kAsciiFullRule, kAsciiHeader,
                                           kAsciiOpeningRule});
                break;
            case Item::kBoard:
                lines.push_back(AsciiBoard(c.boards[it.board]));
                break;
            case Item::kBreak:
                lines.insert(lines.end(), {kAsciiClosingRule, ""});
                break;
        }
    }
    lines.push_back(kAsciiClosingRule);
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::string RenderAnsi(const HeadingCase& c) {
    std::vector<std::string> lines = {kScreenOpening + kLineEnd};
    for (const Item& it : c.expected) {
        switch (it.kind) {
            case Item::kHeading:
                lines.insert(lines.end(), {AnsiTitle(*it.area), InBox(kWhite + kAnsiFullRule),
                                           InBox(kAnsiHeader), InBox(kWhite + kAnsiOpeningRule)});
                break;
            case Item::kBoard:
                lines.push_back(AnsiBoard(c.boards[it.board]));
                break;
            case Item::kBreak:
                lines.push_back(InBox(kWhite + kAnsiClosingRule));
                break;
        }
    }
    lines.push_back(InBox(kWhite + kAnsiClosingRule));
    lines.push_back(kScreenClosing + kLineEnd + kReset);
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

const Board kAlpha{"Alpha BBS", "011-555-1234", "011", "Ann Smith"};
const Board kBeta{"Beta Board", "011-555-2000", "011", "Bob Jones"};
const Board kGamma{"Gamma Online", "021-555-3000", "021", "Cy Brown"};
const Board kDelta{"Delta Link", "011-555-4000", "011", "Di Green"};

Board InArea(Board b, std::string area) {
    b.area = std::move(area);
    return b;
}

const std::vector<HeadingCase> kHeadingCases = {
    {"OneBoardInKnownArea", {kAlpha}, {H(kJohannesburg), B(0)}},
    {"Areas1121GiveThreeHeadings",
     {kAlpha, kBeta, kGamma, kDelta},
     {H(kJohannesburg), B(0), B(1), kBreak, H(kCapeTown), B(2), kBreak, H(kJohannesburg), B(3)}},
    // No heading yet, so the file opens with the board line, and the first
    // heading follows without a closing rule.
    {"FirstBoardInUnknownArea", {InArea(kAlpha, "99"), kBeta}, {B(0), H(kJohannesburg), B(1)}},
    {"UnknownAreaStaysUnderLastHeading",
     {kAlpha, InArea(kBeta, "99"), InArea(kGamma, "99")},
     {H(kJohannesburg), B(0), B(1), B(2)}},
    // The empty code matches the first live row (Johannesburg, after the
    // deleted row) and leaves LastAreaCode empty, so the next heading comes
    // without a closing rule.
    {"EmptyAreaCodeAfterHeading",
     {kGamma, InArea(kAlpha, ""), InArea(kBeta, ""), InArea(kDelta, "021")},
     {H(kCapeTown), B(0), kBreak, H(kJohannesburg), B(1), B(2), H(kCapeTown), B(3)}},
    {"EmptyAreaCodeFirstStartsNoHeading",
     {InArea(kAlpha, ""), kBeta},
     {B(0), H(kJohannesburg), B(1)}},
    // "01" is taken by the first live row beginning with it, "011"; the exact
    // but deleted row "01" is skipped. A change of code looks it up again.
    {"AreaCodesFoundByPrefix",
     {InArea(kAlpha, "01"), InArea(kBeta, "011"), InArea(kGamma, "02")},
     {H(kJohannesburg), B(0), kBreak, H(kJohannesburg), B(1), kBreak, H(kCapeTown), B(2)}},
    {"LongValuesCutShortOnesPadded",
     {{"Thirty Characters Board Name 1", "0800-123-456-789", "041",
       "Sysop Name Exactly Thirty-Five Chrs"},
      {"X", "1", "041", ""}},
     {H(kLongArea), B(0), B(1)}},
    {"MissingAreasTableGivesNoHeadings",
     {kAlpha, kGamma, kDelta},
     {B(0), B(1), B(2)},
     AreasFile::kMissing},
    // A code not found scans into rows that cannot be read; from then on no
    // look-up finds anything, not even an area found before.
    {"AreasTableFailingPartWayEndsHeadings",
     {kAlpha, kGamma, InArea(kBeta, "99"), kDelta},
     {H(kJohannesburg), B(0), kBreak, H(kCapeTown), B(1), B(2), B(3)},
     AreasFile::kCountTooHigh},
    {"UnreadableAreasTableGivesNoHeadings", {kAlpha, kGamma}, {B(0), B(1)}, AreasFile::kTruncated},
};

class HeadingWriters : public ExportTest, public ::testing::WithParamInterface<HeadingCase> {
  protected:
    void PrepareAreas(AreasFile kind) {
        const fs::path areas = data_ / "areas.dbf";
        if (kind == AreasFile::kMissing) fs::remove(areas);
        if (kind == AreasFile::kTruncated) fs::resize_file(areas, 20);
        if (kind == AreasFile::kCountTooHigh) {
            // The header claims two rows more than the file holds.
            std::fstream f(areas, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(4);
            const char count[4] = {static_cast<char>(FixtureAreas().size() + 2), 0, 0, 0};
            f.write(count, 4);
        }
    }
};

TEST_P(HeadingWriters, AsciiListMatchesLayout) {
    const HeadingCase& c = GetParam();
    PrepareAreas(c.areas);
    const TBoardList list = MakeList(c.boards);
    const std::optional<TExportOutcome> outcome = Export(TExportFormat::Ascii, list);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "VANO-ASC.TXT");
    const std::string text = Out("VANO-ASC.TXT");
    EXPECT_EQ(text, RenderAscii(c));

    // Whatever the case, every line has its layout length, and the bars of
    // the board lines sit at columns 29 and 48.
    for (const std::string& line : Lines(text)) {
        const std::size_t n = line.size();
        EXPECT_TRUE(n == 0 || n == 50 || n == 57 || n == 74 || n == 79) << n << ": " << line;
        if (n == 79) {
            EXPECT_EQ(line[28], '\xB3');
            EXPECT_EQ(line[47], '\xB3');
        }
    }
}

// The visible characters of a line: its bytes without the ESC [ ... letter
// sequences.
std::string Visible(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
            while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
            continue;
        }
        out += line[i];
    }
    return out;
}

TEST_P(HeadingWriters, AnsiListMatchesLayout) {
    const HeadingCase& c = GetParam();
    PrepareAreas(c.areas);
    const TBoardList list = MakeList(c.boards);
    const std::optional<TExportOutcome> outcome = Export(TExportFormat::Ansi, list);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "VANO-ANS.ANS");
    const std::string text = Out("VANO-ANS.ANS");
    EXPECT_EQ(text, RenderAnsi(c));

    // Between the first and the last line every line shows four margin
    // blanks, a bar, 70 characters and a bar.
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string v = Visible(lines[i]);
        ASSERT_EQ(v.size(), 76u) << "line " << i;
        EXPECT_EQ(v.substr(0, 5), "    \xB3");
        EXPECT_EQ(v[75], '\xB3');
    }
    EXPECT_TRUE(text.ends_with(kReset + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadingWriters, ::testing::ValuesIn(kHeadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The six and eight lines of a one-board list, spelled out in full once, as a
// check on the renderers above.
TEST_F(ExportTest, OneBoardListsSpelledOut) {
    const TBoardList list = MakeList({kAlpha});
    ASSERT_TRUE(Export(TExportFormat::Ascii, list));
    const std::string bar26 = Rep('\xC4', 26), bar18 = Rep('\xC4', 18);
    const std::vector<std::string> expected = {
        "  Johannesburg    5:7106/0 Witwatersrand                 ",
        "  " + Rep('\xC4', 72),
        "  BBS Name                  Number           Sysop",
        "  " + bar26 + "\xC2" + bar18 + "\xC2" + bar26,
        "  Alpha BBS                 \xB3 011-555-1234     \xB3 Ann Smith                     ",
        "  " + bar26 + "\xC1" + bar18 + "\xC1" + bar26,
    };
    std::string ascii;
    for (const std::string& line : expected) ascii += line + "\r\n";
    EXPECT_EQ(Out("VANO-ASC.TXT"), ascii);
    EXPECT_EQ(Lines(ascii).size(), 6u);

    ASSERT_TRUE(Export(TExportFormat::Ansi, list));
    const std::vector<std::string> lines = Lines(Out("VANO-ANS.ANS"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1],
              "\x1b[1;30;40m    \x1b[1;47m\x1b[1;31m\xB3  \x1b[1;34mJohannesburg    \x1b[1;30m"
              "5:7106/0 \x1b[1;30mWitwatersrand" +
                  Rep(' ', 30) + "\x1b[1;31m\xB3\x1b[1;30;40m\x1b[K\x1b[1;47m");
    EXPECT_EQ(lines[5], "\x1b[1;30;40m    \x1b[1;47m\x1b[1;31m\xB3  \x1b[1;33mAlpha BBS" +
                            Rep(' ', 16) +
                            "\x1b[1;37m\xB3 \x1b[1;33m011-555-1234      \x1b[1;37m\xB3 \x1b[1;33m"
                            "Ann Smith" +
                            Rep(' ', 12) + "\x1b[1;31m\xB3\x1b[1;30;40m\x1b[K\x1b[1;47m");
}

// The three-heading list as the files hold it, byte for byte, in
// tests/export/fixtures: literal bytes that share nothing with the writers or
// with the renderers above, so a slip made in both shows here.
TEST_F(ExportTest, ThreeHeadingsMatchTheFixtureFiles) {
    const TBoardList list = MakeList({kAlpha, kBeta, kGamma, kDelta});
    const HeadingCase three = kHeadingCases[1];
    ASSERT_STREQ(three.name, "Areas1121GiveThreeHeadings");
    const std::string fixtures = BBSVIEW_EXPORT_FIXTURES;
    const std::string ascii = bbstest::ReadFile(fixtures + "three_headings.txt");
    const std::string ansi = bbstest::ReadFile(fixtures + "three_headings.ans");
    ASSERT_FALSE(ascii.empty());
    ASSERT_FALSE(ansi.empty());

    ASSERT_TRUE(Export(TExportFormat::Ascii, list));
    EXPECT_EQ(Out("VANO-ASC.TXT"), ascii);
    ASSERT_TRUE(Export(TExportFormat::Ansi, list));
    EXPECT_EQ(Out("VANO-ANS.ANS"), ansi);
    // The renderers' layout constants agree with the literal bytes too.
    EXPECT_EQ(RenderAscii(three), ascii);
    EXPECT_EQ(RenderAnsi(three), ansi);
}

TEST_F(ExportTest, SecondExportOverwritesTheFile) {
    ASSERT_TRUE(Export(TExportFormat::Ascii, MakeList({kAlpha, kBeta, kGamma, kDelta})));
    ASSERT_TRUE(Export(TExportFormat::Ascii, MakeList({kAlpha})));
    HeadingCase one{"", {kAlpha}, {H(kJohannesburg), B(0)}};
    EXPECT_EQ(Out("VANO-ASC.TXT"), RenderAscii(one));
}

}  // namespace
}  // namespace exporttest
