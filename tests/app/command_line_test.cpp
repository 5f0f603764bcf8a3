// The command line as a table: what each arrangement of arguments means, and
// which are refused with what reason.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "model/commands.h"

namespace {

std::vector<std::string_view> Args(const std::vector<const char*>& args) {
    return {args.begin(), args.end()};
}

struct Accepted {
    const char* name;
    std::vector<const char*> args;
    TRunMode mode;
    uint16_t command = 0;
    TListKind list = TListKind::All;
    std::string listArg = "";
    std::string output = "";
    bool hasOutput = false;
    std::string dir = "";
    bool hasDir = false;
    std::string module = "";
};

const Accepted kAccepted[] = {
    {"nothing browses the program's own directory", {}, TRunMode::Browse},
    {"a folder browses it",
     {"/srv/bbs/1994-09"},
     TRunMode::Browse,
     0,
     TListKind::All,
     "",
     "",
     false,
     "/srv/bbs/1994-09",
     true},
    {"a lone dash is a folder's name",
     {"-"},
     TRunMode::Browse,
     0,
     TListKind::All,
     "",
     "",
     false,
     "-",
     true},
    {"-- ends the options",
     {"--", "--export"},
     TRunMode::Browse,
     0,
     TListKind::All,
     "",
     "",
     false,
     "--export",
     true},
    {"export defaults to the whole table", {"--export", "csv"}, TRunMode::Export, cmExportCsv},
    {"each format", {"--export", "ascii"}, TRunMode::Export, cmExportAscii},
    {"ansi", {"--export", "ansi"}, TRunMode::Export, cmExportAnsi},
    {"bluewave, any case", {"--export=BlueWave"}, TRunMode::Export, cmExportBluewave},
    {"--list all", {"--export", "csv", "--list", "all"}, TRunMode::Export, cmExportCsv},
    {"--list=alpha",
     {"--export", "csv", "--list=alpha"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::Alpha},
    {"area",
     {"--list", "area:011", "--export", "csv"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::Area,
     "011"},
    {"keyword in code page 437",
     {"--export", "csv", "--list", "keyword:caf\xC3\xA9"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::Keyword,
     "caf\x82"},
    {"an empty keyword, as the dialog takes it",
     {"--export", "csv", "--list", "keyword:"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::Keyword,
     ""},
    {"a keyword keeps its blanks",
     {"--export", "csv", "--list", "keyword: bbs "},
     TRunMode::Export,
     cmExportCsv,
     TListKind::Keyword,
     " bbs "},
    {"-o FILE",
     {"--export", "csv", "-o", "out.csv", "dir"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "out.csv",
     true,
     "dir",
     true},
    {"-oFILE",
     {"--export", "csv", "-oout.csv"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "out.csv",
     true},
    {"--output=FILE",
     {"--export", "csv", "--output=out.csv"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "out.csv",
     true},
    {"-o - is standard output",
     {"--export", "csv", "-o", "-"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "-",
     true},
    {"-o- too",
     {"--export", "csv", "-o-"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "-",
     true},
    {"a folder after --",
     {"--export", "csv", "--", "-o"},
     TRunMode::Export,
     cmExportCsv,
     TListKind::All,
     "",
     "",
     false,
     "-o",
     true},
    {"a module by name",
     {"--module", "dialtxt.bin"},
     TRunMode::Module,
     0,
     TListKind::All,
     "",
     "",
     false,
     "",
     false,
     "dialtxt.bin"},
    {"a module's path in code page 437",
     {"--module=m.bin", "-o", "r\xC3\xA9sum\xC3\xA9.txt"},
     TRunMode::Module,
     0,
     TListKind::All,
     "",
     "r\x82sum\x82.txt",
     true,
     "",
     false,
     "m.bin"},
    {"--help wins over the other options", {"--export", "csv", "--help", "dir"}, TRunMode::Help},
    {"-h", {"-h"}, TRunMode::Help},
    {"--version", {"--version", "dir"}, TRunMode::Version},
    {"the first of help and version", {"--version", "--help"}, TRunMode::Version},
};

class CommandLineAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(CommandLineAccepts, Means) {
    const Accepted& c = GetParam();
    const TParsedCommandLine parsed = ParseCommandLine(Args(c.args));
    ASSERT_TRUE(parsed.Line) << parsed.Error;
    const TCommandLine& line = *parsed.Line;
    EXPECT_EQ(line.Mode, c.mode);
    if (c.mode == TRunMode::Help || c.mode == TRunMode::Version) return;
    EXPECT_EQ(line.Command, c.command);
    EXPECT_EQ(line.List, c.list);
    EXPECT_EQ(line.ListArg, c.listArg);
    EXPECT_EQ(line.Output, c.output);
    EXPECT_EQ(line.HasOutput, c.hasOutput);
    EXPECT_EQ(line.Dir, c.dir);
    EXPECT_EQ(line.HasDir, c.hasDir);
    EXPECT_EQ(line.ModuleFile, c.module);
}

// The case's words as a test name.
std::string CaseName(const char* words) {
    std::string name;
    for (const char* p = words; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineAccepts, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) {
                             return std::to_string(info.index) + "_" + CaseName(info.param.name);
                         });

TEST(CommandLine, DiallingOptionsGiveTheDialogsValues) {
    struct Case {
        std::vector<const char*> args;
        std::string code;
        int16_t baud, protocol;
    } cases[] = {
        {{"--dial-code", "021", "--baud", "300", "--protocol", "X"}, "021", 0, 0},
        {{"--dial-code=", "--baud=115200", "--protocol=y"}, "", 8, 1},
        {{"--dial-code", "123456", "--baud", "9600", "--protocol", "z"}, "123456", 4, 2},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = {"--module", "m.bin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TParsedCommandLine parsed = ParseCommandLine(Args(args));
        ASSERT_TRUE(parsed.Line) << parsed.Error;
        EXPECT_EQ(parsed.Line->DialCode, c.code);
        EXPECT_EQ(parsed.Line->BaudIndex, c.baud);
        EXPECT_EQ(parsed.Line->Protocol, c.protocol);
    }
    // Without them the module's run keeps the dialog's defaults.
    const TParsedCommandLine plain = ParseCommandLine(Args({"--module", "m.bin"}));
    ASSERT_TRUE(plain.Line);
    EXPECT_FALSE(plain.Line->DialCode || plain.Line->BaudIndex || plain.Line->Protocol);
}

struct Refused {
    std::vector<const char*> args;
    const char* reason;  // a part of the error
};

const Refused kRefused[] = {
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"-x"}, "unknown option '-x'"},
    {{"--export"}, "'--export' needs a value"},
    {{"--export", "csv", "-o"}, "'-o' needs a value"},
    {{"--export", "pdf"}, "unknown format 'pdf'"},
    {{"--export", "csv", "--list", "sorted"}, "unknown list 'sorted'"},
    {{"--export", "csv", "--list", "area:"}, "needs an area code"},
    {{"--export", "csv", "--list", "area:0111"}, "longer than 3"},
    {{"--export", "csv", "--list", "keyword:123456789012345678901"}, "longer than 20"},
    {{"--export", "csv", "--list", "keyword:\xE2\x82\xAC"}, "code page 437 lacks"},
    {{"--export", "csv", "-o", ""}, "-o needs a file name"},
    {{"--export", "csv", "one", "two"}, "more than one folder"},
    {{"--export", "csv", "--module", "m.bin"}, "cannot go together"},
    {{"--list", "alpha"}, "go with --export or --module"},
    {{"-o", "x.txt", "dir"}, "go with --export or --module"},
    {{"--export", "csv", "--baud", "9600"}, "go with --module"},
    {{"--module", "m.bin", "--baud", "2401"}, "unknown speed '2401'"},
    {{"--module", "m.bin", "--protocol", "K"}, "unknown protocol 'K'"},
    {{"--module", "m.bin", "--protocol", "xmodem"}, "unknown protocol"},
    {{"--module", "m.bin", "--dial-code", "1234567"}, "longer than 6"},
    {{"--module", "m.bin", "-o", "-"}, "-o - goes with --export only"},
    {{"--module", "m.bin", "-o",
      "a234567890123456789012345678901234567890123456789012345678901234"},
     "longer than 63"},
    {{"--module", ""}, "--module needs a file name"},
    {{"--help=yes"}, "takes no value"},
};

class CommandLineRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefuses, WithAReason) {
    const Refused& c = GetParam();
    const TParsedCommandLine parsed = ParseCommandLine(Args(c.args));
    EXPECT_FALSE(parsed.Line);
    EXPECT_NE(parsed.Error.find(c.reason), std::string::npos) << parsed.Error;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CommandLine, UsageNamesEveryOptionAndWhereFilesAreLookedFor) {
    const std::string usage = UsageText("/opt/bbs/bin/", "/opt/bbs/share/bbsview/modules/");
    for (const char* part : {"--export FORMAT", "--module FILE", "--list LIST", "-o FILE",
                             "--dial-code", "--baud", "--protocol", "--help", "--version", "Alt-L",
                             "Alt-X", "(/opt/bbs/bin/)", "(/opt/bbs/share/bbsview/modules/)"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_NE(UsageText("", "").find("(none found)"), std::string::npos);
    EXPECT_EQ(VersionText().rfind("bbsview ", 0), 0u);
}

}  // namespace
