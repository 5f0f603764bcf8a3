// The comma-separated list and the Bluewave name list, byte for byte.
#include <algorithm>

#include "export_fixture.h"
#include "model/commands.h"

namespace exporttest {
namespace {

struct CsvCase {
    const char* name;
    Board board;
    std::string line;  // without its CR LF
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

Board Full(std::string name, std::string area, std::string number, std::string baud,
           std::string special, std::string mail, std::string sfware, std::string sysop) {
    Board b{std::move(name), std::move(number), std::move(area), std::move(sysop)};
    b.baud = std::move(baud);
    b.special = std::move(special);
    b.mail = std::move(mail);
    b.sfware = std::move(sfware);
    return b;
}

// Widths 30, 3, 16, 4, 6, 1, 1 and 35, a comma after each of the first seven.
const std::vector<CsvCase> kCsvCases = {
    {"PaddedFields", Full("Alpha BBS", "011", "011-555-1234", "V34", "AB", "QW", "F", "Ann Smith"),
     "Alpha BBS" + Rep(' ', 21) + ",011,011-555-1234    ,V34 ,AB    ,Q,F,Ann Smith" + Rep(' ', 26)},
    {"EmptyValuesBecomeBlanks", Full("", "", "", "", "", "", "", ""),
     Rep(' ', 30) + ",   ," + Rep(' ', 16) + ",    ,      , , ," + Rep(' ', 35)},
    {"FullWidthValuesFillTheirColumns",
     Full("Thirty Characters Board Name 1", "041", "0800-123-456-789", "2400", "ABCDEF", "XYZ", "M",
          "Sysop Name Exactly Thirty-Five Chrs"),
     "Thirty Characters Board Name 1,041,0800-123-456-789,2400,ABCDEF,X,M,"
     "Sysop Name Exactly Thirty-Five Chrs"},
    // Nothing protects a comma inside a value: the line gains a field.
    {"CommaInNameIsNotEscaped", Full("Smith, Jones & Co", "21", "555", "", "", "", "", "Pat"),
     "Smith, Jones & Co" + Rep(' ', 13) + ",21 ,555" + Rep(' ', 13) + ",    ,      , , ,Pat" +
         Rep(' ', 32)},
};

class CsvLines : public ExportTest, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvLines, OneBoardGivesOneFixedWidthLine) {
    const CsvCase& c = GetParam();
    const std::optional<TExportOutcome> outcome = Export(TExportFormat::Csv, MakeList({c.board}));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "VANO-ASC.CSV");
    EXPECT_EQ(Out("VANO-ASC.CSV"), c.line + "\r\n");
    EXPECT_EQ(c.line.size(), 103u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvLines, ::testing::ValuesIn(kCsvCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, CsvKeepsListOrderWithoutHeadings) {
    const std::vector<Board> boards = {{"B", "1", "011", "s1"},
                                       {"A", "2", "011", "s2"},
                                       {"C", "3", "021", "s3"},
                                       {"D", "4", "011", "s4"}};
    ASSERT_TRUE(Export(TExportFormat::Csv, MakeList(boards)));
    std::string expected;
    for (const Board& b : boards) {
        expected += Pad(b.name, 30) + "," + Pad(b.area, 3) + "," + Pad(b.number, 16) +
                    ",    ,      , , ," + Pad(b.sysop, 35) + "\r\n";
    }
    EXPECT_EQ(Out("VANO-ASC.CSV"), expected);
}

struct BwCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> boards;  // sysop, FIDO
    std::string file;
};

void PrintTo(const BwCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kSysop35a = "Sysop Name Exactly Thirty-Five ChrA";
const std::string kSysop35b = "Sysop Name Exactly Thirty-Five ChrB";

const std::vector<BwCase> kBwCases = {
    // X and Z are S's boards with an address; Y, another sysop's without one,
    // does not break the run.
    {"RunSurvivesBoardWithoutAddress",
     {{"Sam Sysop", "5:7101/1"}, {"Other One", ""}, {"Sam Sysop", "5:7101/3"}},
     ",Sam Sysop,5:7101/1\r\n"},
    {"SameSysopAgainAfterAnother",
     {{"Sam Sysop", "5:7101/1"}, {"Tom", "5:7102/2"}, {"Sam Sysop", "5:7101/3"}},
     ",Sam Sysop,5:7101/1\r\n,Tom,5:7102/2\r\n,Sam Sysop,5:7101/3\r\n"},
    {"RunTakesFirstAddress",
     {{"Sam", ""}, {"Sam", "5:7101/2"}, {"Sam", "5:7101/3"}},
     ",Sam,5:7101/2\r\n"},
    // An empty sysop equals the empty LastSysop at the start and right after a
    // line with an empty sysop; after a named sysop it gives a line.
    {"EmptySysop",
     {{"", "1:1/1"}, {"Sam", "1:1/2"}, {"", "1:1/3"}, {"", "1:1/4"}, {"Tom", "1:1/5"}},
     ",Sam,1:1/2\r\n,,1:1/3\r\n,Tom,1:1/5\r\n"},
    {"ComparisonIsCaseSensitive",
     {{"sam", "1:1/1"}, {"Sam", "1:1/2"}},
     ",sam,1:1/1\r\n,Sam,1:1/2\r\n"},
    {"LongNamesComparedAndWrittenInFull",
     {{kSysop35a, "1:1/1"}, {kSysop35b, "1:1/2"}, {kSysop35b, "1:1/3"}},
     "," + kSysop35a + ",1:1/1\r\n," + kSysop35b + ",1:1/2\r\n"},
    {"NoAddressesGiveAnEmptyFile", {{"Sam", ""}, {"Tom", ""}}, ""},
};

class BluewaveLists : public ExportTest, public ::testing::WithParamInterface<BwCase> {};

TEST_P(BluewaveLists, OneLinePerSysopRun) {
    const BwCase& c = GetParam();
    std::vector<Board> boards;
    for (const auto& [sysop, fido] : c.boards) {
        Board b{"Board", "555", "011", sysop};
        b.fido = fido;
        boards.push_back(b);
    }
    const std::optional<TExportOutcome> outcome = Export(TExportFormat::Bluewave, MakeList(boards));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(outcome->FileName, "VANO-NAM.BW");
    ASSERT_TRUE(fs::exists(work_ / "VANO-NAM.BW"));
    EXPECT_EQ(Out("VANO-NAM.BW"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, BluewaveLists, ::testing::ValuesIn(kBwCases),
                         [](const auto& info) { return std::string(info.param.name); });

// LastSysop starts empty on every run: the second run's first sysop is
// written though it equals the last line of the first run.
TEST_F(ExportTest, BluewaveStartsEveryRunAfresh) {
    Board b{"Board", "555", "011", "Sam"};
    b.fido = "1:1/1";
    ASSERT_TRUE(Export(TExportFormat::Bluewave, MakeList({b})));
    ASSERT_TRUE(Export(TExportFormat::Bluewave, MakeList({b})));
    EXPECT_EQ(Out("VANO-NAM.BW"), ",Sam,1:1/1\r\n");
}

}  // namespace
}  // namespace exporttest
