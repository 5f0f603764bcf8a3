// The command line as a table: what each arrangement of arguments means, and
// which are refused with what reason.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/version.h"
#include "model/commands.h"

namespace {

// Turns the C strings into the string_views that ParseCommandLine takes; every caller passes
// string literals, so the views never outlive their bytes.
std::vector<std::string_view> Args(const std::vector<const char*>& args) {
    return {args.begin(), args.end()};
}

// What a command line came to mean, in a few words.
std::string Describe(const TCommandLine& line) {
    // These tables are indexed by the enums' integer values, so each must list its names in the
    // enumerators' order; a reordered enum would shift every expected meaning below.
    static const char* const kModes[] = {"browse", "export",  "module",
                                         "help",   "version", "changes"};
    static const char* const kLists[] = {"all",      "alpha",  "area", "keyword",
                                         "criteria", "changes"};
    static const char* const kSearches[] = {"keyword", "modem",   "software",
                                            "network", "mail",    "feature"};
    // The description always starts with the mode's name, and each later part is added only when
    // it means something for that mode.
    std::string d = kModes[static_cast<int>(line.Mode)];
    static const char* const kFormats[] = {"ascii", "csv",  "module", "bluewave",
                                           "ansi",  "tsv",  "json",   "jsonl"};
    // Only an export names its format, so "--export csv" reads "export csv" while a module run
    // names its file instead.
    if (line.Mode == TRunMode::Export) d += std::string(" ") + kFormats[static_cast<int>(line.Format)];
    // Help and version stop here, whatever else the line holds; that is why {"--version", "dir"}
    // is expected as plain "version".
    if (line.Mode == TRunMode::Help || line.Mode == TRunMode::Version) return d;
    if (line.Mode == TRunMode::Module) d += " " + line.ModuleFile;
    if (line.Mode == TRunMode::Changes) d += " since " + line.ChangesFrom;
    // The default list with no argument adds nothing, so "--list all" describes the same as no
    // --list at all, while "--list=alpha" adds " list=alpha:" with an empty argument after the
    // colon.
    if (line.List != TListKind::All || !line.ListArg.empty())
        d += std::string(" list=") + kLists[static_cast<int>(line.List)] + ":" + line.ListArg;
    // A criteria list has an empty ListArg, so the text becomes "list=criteria:" and then "
    // network/3"; the number is the bit mask of the chosen codes, e.g. entries 0 and 1 give 1 + 2
    // = 3.
    if (line.List == TListKind::Criteria)
        d += std::string(" ") + kSearches[static_cast<int>(line.ListSearch)] + "/" +
             std::to_string(line.ListChoice);
    // A module is told its path in its own code page; the file is the typed one.
    if (line.Output)
        d += " -o " + (line.Mode == TRunMode::Module ? line.ModuleOutput : *line.Output);
    // The folder comes last, so "-o out.csv dir=dir" reads in the order the cases write it.
    if (line.Dir) d += " dir=" + *line.Dir;
    return d;
}

// The prefix that most export cases share, so their expected meanings only spell out what they
// add.
const std::string kCsv = "export csv";

// One case that must parse: its words name the test, and Describe of the parsed line must equal
// its meaning exactly.
struct Accepted {
    const char* name;
    std::vector<const char*> args;
    std::string meaning;
};

// Each row is one accepted arrangement; the order of the rows sets the index in each test's name.
const Accepted kAccepted[] = {
    {"nothing browses the program's own directory", {}, "browse"},
    {"a folder browses it", {"/srv/bbs/1994-09"}, "browse dir=/srv/bbs/1994-09"},
    {"a lone dash is a folder's name", {"-"}, "browse dir=-"},
    {"-- ends the options", {"--", "--export"}, "browse dir=--export"},
    {"export defaults to the whole table", {"--export", "csv"}, kCsv},
    {"ascii", {"--export", "ascii"}, "export ascii"},
    {"ansi", {"--export", "ansi"}, "export ansi"},
    {"bluewave in any case", {"--export=BlueWave"}, "export bluewave"},
    {"--list all", {"--export", "csv", "--list", "all"}, kCsv},
    {"--list=alpha", {"--export", "csv", "--list=alpha"}, kCsv + " list=alpha:"},
    {"an area, options in any order",
     {"--list", "area:011", "--export", "csv"},
     kCsv + " list=area:011"},
    {"a keyword in code page 437",
     {"--export", "csv", "--list", "keyword:caf\xC3\xA9"},
     kCsv + " list=keyword:caf\x82"},
    {"an empty keyword as the dialog takes it",
     {"--export", "csv", "--list", "keyword:"},
     kCsv + " list=keyword:"},
    {"a keyword keeps its blanks",
     {"--export", "csv", "--list", "keyword: bbs "},
     kCsv + " list=keyword: bbs "},
    {"the scripts' formats", {"--export", "TSV"}, "export tsv"},
    {"json", {"--export", "json"}, "export json"},
    {"jsonl", {"--export=jsonl"}, "export jsonl"},
    // Criteria: bit i for entry i of the code table.
    {"networks by code",
     {"--export", "json", "--list", "network:F,I"},
     "export json list=criteria: network/3"},
    {"a modem by code and one by name in any case",
     {"--export", "csv", "--list", "modem:V3,us robotics hst"},
     kCsv + " list=criteria: modem/17"},
    {"a software name with a blank",
     {"--export", "csv", "--list", "software:Remote Access"},
     kCsv + " list=criteria: software/4"},
    {"a name given twice counts once",
     {"--export", "csv", "--list", "mail:Q,QWK,Megamail"},
     kCsv + " list=criteria: mail/17"},
    {"a feature code outside ASCII by its name",
     {"--export", "csv", "--list", "feature:Free BBS,G"},
     kCsv + " list=criteria: feature/130"},
    {"or typed as the character it is",
     {"--export", "csv", "--list", "feature:\xC6\x92"},
     kCsv + " list=criteria: feature/2"},
    {"-o FILE", {"--export", "csv", "-o", "out.csv", "dir"}, kCsv + " -o out.csv dir=dir"},
    {"-oFILE", {"--export", "csv", "-oout.csv"}, kCsv + " -o out.csv"},
    {"--output=FILE", {"--export", "csv", "--output=out.csv"}, kCsv + " -o out.csv"},
    {"--output FILE", {"--export", "csv", "--output", "out.csv"}, kCsv + " -o out.csv"},
    {"-o - is standard output", {"--export", "csv", "-o", "-"}, kCsv + " -o -"},
    {"-o- too", {"--export", "csv", "-o-"}, kCsv + " -o -"},
    {"a folder after --", {"--export", "csv", "--", "-o"}, kCsv + " dir=-o"},
    {"a module by name", {"--module", "dialtxt.bin"}, "module dialtxt.bin"},
    {"a module's path in code page 437",
     {"--module=m.bin", "-o", "r\xC3\xA9sum\xC3\xA9.txt"},
     "module m.bin -o r\x82sum\x82.txt"},
    // A folder's bytes stay as typed, UTF-8 or not.
    {"the changes since a folder",
     {"--export", "json", "--list", "changes:m\xC3\xA4i/\xE9"},
     "export json list=changes:m\xC3\xA4i/\xE9"},
    {"the report of changes", {"--changes", "may", "june"}, "changes since may dir=june"},
    {"the report of changes to the issue opened", {"--changes=may"}, "changes since may"},
    {"--help wins over the other options", {"--export", "csv", "--help", "dir"}, "help"},
    {"-h", {"-h"}, "help"},
    {"--version", {"--version", "dir"}, "version"},
    {"the first of help and version", {"--version", "--help"}, "version"},
};

// Each row of kAccepted becomes its own test, so a failing arrangement is reported by name.
class CommandLineAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(CommandLineAccepts, Means) {
    const Accepted& c = GetParam();
    // The error is only streamed when the parse fails, which tells why an arrangement expected to
    // parse did not.
    const TParsedCommandLine parsed = ParseCommandLine(Args(c.args));
    ASSERT_TRUE(parsed.Line) << parsed.Error;
    EXPECT_EQ(Describe(*parsed.Line), c.meaning);
}

// The case's words as a test name.
std::string CaseName(const char* words) {
    // Test names may hold only letters, digits and underscores, so every other byte becomes '_',
    // e.g. "-o FILE" gives "_o_FILE".
    std::string name;
    for (const char* p = words; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// The index in front keeps names unique even when two rows give the same words, as the three mail
// refusals do.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineAccepts, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) {
                             return std::to_string(info.index) + "_" + CaseName(info.param.name);
                         });

// Each case's speed and protocol come out as indexes: 300 gives 0, 9600 gives 4 and 115200 gives
// 8, and the protocol letter is taken in either case, as "y" shows.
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
        // These options are refused without --module ("go with --module"), so every case is put
        // after one.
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
    // All three stay unset when not given, so each converts to false and the module keeps its
    // dialog's own values.
    EXPECT_FALSE(plain.Line->DialCode || plain.Line->BaudIndex || plain.Line->Protocol);
}

// Only a part of the error is matched, so a case keeps passing when the message around its reason
// grows, e.g. a list of the known codes.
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
    {{"--export", "csv", "--list", "network:Z"},
     "unknown network 'Z' (F Fidonet, I ILink, + CFCNet (Christian), R RsaNET)"},
    {{"--export", "csv", "--list", "network:f"}, "unknown network 'f'"},
    {{"--export", "csv", "--list", "feature:Free"},
     "unknown feature 'Free' (C Online CD, \xC6\x92 Free BBS, * Subs or Ratios BBS"},
    {{"--export", "csv", "--list", "modem:V32"}, "unknown modem 'V32' (HS US Robotics HST"},
    {{"--export", "csv", "--list", "software:\xE2\x82\xAC"}, "unknown software '\xE2\x82\xAC'"},
    {{"--export", "csv", "--list", "mail:"}, "--list mail: needs codes or names"},
    {{"--export", "csv", "--list", "mail:Q,,B"}, "--list mail: needs codes or names"},
    {{"--export", "csv", "--list", "mail:Q,"}, "--list mail: needs codes or names"},
    {{"--export", "csv", "--list", "modem"}, "unknown list 'modem'"},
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
    {{"--export", "csv", "--list", "changes:"}, "needs the earlier issue's folder"},
    {{"--changes", ""}, "needs the earlier issue's folder"},
    {{"--changes"}, "needs a value"},
    {{"--changes", "may", "--export", "tsv"}, "--changes prints its report alone"},
    {{"--changes", "may", "--list", "alpha"}, "go with --export or --module"},
};

class CommandLineRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefuses, WithAReason) {
    const Refused& c = GetParam();
    const TParsedCommandLine parsed = ParseCommandLine(Args(c.args));
    EXPECT_FALSE(parsed.Line);
    // A plain substring search; the whole error is printed when the reason is missing from it.
    EXPECT_NE(parsed.Error.find(c.reason), std::string::npos) << parsed.Error;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) {
                             // The reason's words name the test; rows with the same reason differ
                             // only by their index.
                             return std::to_string(info.index) + "_" + CaseName(info.param.reason);
                         });

TEST(CommandLine, UsageNamesEveryOptionAndWhereFilesAreLookedFor) {
    // The first folder is reported as the program's own directory, the second, in brackets, as
    // where modules are looked for.
    const std::string usage = UsageText("/opt/bbs/bin/", "/opt/bbs/share/bbsview/modules/");
    for (const char* part :
         {"--export FORMAT", "--module FILE", "--list LIST", "-o FILE", "tsv", "json", "jsonl",
          "network:", "feature:", "changes:EARLIER", "--changes EARLIER", "2 trouble",
          "--dial-code", "--baud", "--protocol", "--help", "--version",
          "Alt-L", "Alt-X", "\n  F1 ", "Ctrl-Z", "Alt-C", "Ctrl-C",
          "own directory when that holds an issue,\n  else from the current directory",
          "own directory: /opt/bbs/bin/\n", "(/opt/bbs/share/bbsview/modules/)",
          // What csv is, for a script writer, and what to read instead.
          "no header line, no quoting", "code\n                     page 437, CR LF",
          "a comma in a name makes\n                     another field", "read tsv or json"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // Every line fits a terminal of 80 columns.
    for (std::size_t at = 0, end; (end = usage.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 79u) << usage.substr(at, end - at);
    // With no module folder known, the usage says "(none found)" instead of an empty bracket.
    EXPECT_NE(UsageText("", "").find("(none found)"), std::string::npos);
}

TEST(Version, OneSourceForTheOptionAndTheWelcomeBox) {
    // The one version string that both the --version text and ShortVersion are expected to start
    // from.
    EXPECT_EQ(ProgramVersion(), "3.2.0");
    // GNU style: name and version, then the copyright and the licence.
    const std::string text = VersionText();
    EXPECT_EQ(text.rfind("bbsview 3.2.0\nCopyright (C) ", 0), 0u) << text;
    EXPECT_NE(text.find("\nLicense MIT: "), std::string::npos) << text;
    // ShortVersion keeps at most the first two dotted parts, e.g. "10.11.12" gives "10.11", and
    // returns shorter versions such as "4.1" or "7" unchanged.
    EXPECT_EQ(ShortVersion("3.2.0"), "3.2");
    EXPECT_EQ(ShortVersion("10.11.12"), "10.11");
    EXPECT_EQ(ShortVersion("4.1"), "4.1");
    EXPECT_EQ(ShortVersion("7"), "7");
}

}  // namespace
