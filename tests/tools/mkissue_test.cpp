/*
 * Checks the tool that turns a tree of UTF-8 text sources into an issue's files: the conversion to
 * code page 437, the fixed layouts of special-list index and line records and of blurb records,
 * the reading of a whole source tree into an Issue with errors that name file and line, and the
 * command's exit codes and outputs. Fixture holds one small valid tree, and each fault case
 * changes a single file of it and expects the first error to be reported. Every test writes into
 * its own TempDir.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkissue/cp437_text.h"
#include "mkissue/issue.h"
#include "mkissue/issue_source.h"
#include "support/test_support.h"
#include "tools_test_util.h"

namespace {

using bbstest::ReadFile;
using bbstest::TempDir;
using bbstest::WriteFile;

TEST(Utf8ToCp437, MapsEveryRowOfTheUpperHalf) {
    // First and last character of each row of 16 pin the table's alignment.
    const struct {
        const char* utf8;
        std::string cp437;
    } cases[] = {
        {"Ç", "\x80"},
        {"Å", "\x8F"},
        {"É", "\x90"},
        {"ƒ", "\x9F"},
        {"á", "\xA0"},
        {"»", "\xAF"},
        {"░", "\xB0"},
        {"┐", "\xBF"},
        {"└", "\xC0"},
        {"╧", "\xCF"},
        {"╨", "\xD0"},
        {"▀", "\xDF"},
        {"α", "\xE0"},
        {"∩", "\xEF"},
        {"≡", "\xF0"},
        {"\u00A0", "\xFF"},
        {"Café ╔═╗ ñ ½", "Caf\x82 \xC9\xCD\xBB \xA4 \xAB"},
        {"plain ASCII ~", "plain ASCII ~"},
        {"", ""},
    };
    // Each case must convert without error and give exactly the listed bytes; the empty string
    // converts to an empty string.
    for (const auto& c : cases) {
        std::string out, error;
        ASSERT_TRUE(Utf8ToCp437(c.utf8, out, error)) << c.utf8 << ": " << error;
        EXPECT_EQ(out, c.cp437) << c.utf8;
    }
}

// U+263A is only the screen glyph of byte 0x01: no character an issue holds.
TEST(Utf8ToCp437, RejectsWhatTheCodePageCannotHold) {
    // reason must appear in the error: the code point in U+ form for a character with no byte,
    // "control" for tab, BEL and DEL, and "malformed" for a truncated sequence or a stray
    // continuation byte.
    const struct {
        std::string utf8;
        const char* reason;
    } cases[] = {
        {"price €5", "U+20AC"},     {"a\tb", "control"},
        {"bell\x07", "control"},    {"\x7F", "control"},
        {"trunc\xC3", "malformed"}, {"\xC3(", "malformed"},
        {"\x80", "malformed"},      {"\xF0\x9F\x98\x80", "U+1F600"},
        {"\xE2\x98\xBA", "U+263A"},
    };
    for (const auto& c : cases) {
        std::string out, error;
        EXPECT_FALSE(Utf8ToCp437(c.utf8, out, error)) << c.utf8;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.utf8 << " gave: " << error;
    }
}

// Index records are 47 bytes: a title length byte, 40 title bytes padded with NULs, the first line
// number in four bytes and the line count in two, low byte first.
TEST(SpecialFiles, IndexAndLineRecordsHaveTheirLayout) {
    const std::vector<SpecialList> lists = {
        {"Ab", {{0x1E, "hi"}, {0x07, ""}}},
        {std::string(40, 'T'), {{0x4F, std::string(79, 'x')}}},
    };
    const std::string inx = BuildSpecialIndex(lists);
    ASSERT_EQ(inx.size(), 2 * kSpecialIndexSize);
    EXPECT_EQ(inx.substr(0, 3), std::string("\x02"
                                            "Ab"));
    EXPECT_EQ(inx.substr(3, 38), std::string(38, '\0'));
    EXPECT_EQ(inx.substr(41, 6), std::string("\0\0\0\0\x02\0", 6));  // first 0, count 2
    // 0x28 is the second title's length, 40, the most a title holds.
    EXPECT_EQ(inx[47], '\x28');
    EXPECT_EQ(inx.substr(48, 40), std::string(40, 'T'));
    EXPECT_EQ(inx.substr(88, 6), std::string("\x02\0\0\0\x01\0", 6));  // first 2, count 1

    // Line records are 81 bytes: a length byte that counts the attribute, the attribute, and up to
    // 79 text bytes padded with NULs; the lines of both lists follow one another, so the second
    // list's line starts at 162.
    const std::string txt = BuildSpecialText(lists);
    ASSERT_EQ(txt.size(), 3 * kSpecialLineSize);
    EXPECT_EQ(txt.substr(0, 4), "\x03\x1Ehi");  // length counts the attribute
    EXPECT_EQ(txt.substr(4, 77), std::string(77, '\0'));
    EXPECT_EQ(txt.substr(81, 2), "\x01\x07");
    // 79 text bytes plus the attribute give 80.
    EXPECT_EQ(static_cast<uint8_t>(txt[162]), 80);
    EXPECT_EQ(txt[163], '\x4F');
    EXPECT_EQ(txt.substr(164, 79), std::string(79, 'x'));
}

TEST(BlurbRecords, FiveBlankFilledRecords) {
    // Two lines give five records of 70 bytes, 350 in all: short lines are padded with blanks, and
    // the lines not given are all blanks.
    const std::string r = BlurbRecords({"one", std::string(70, 'x')});
    ASSERT_EQ(r.size(), 350u);
    EXPECT_EQ(r.substr(0, 70), "one" + std::string(67, ' '));
    EXPECT_EQ(r.substr(70, 70), std::string(70, 'x'));
    EXPECT_EQ(r.substr(140), std::string(210, ' '));
}

// Pads a blurb line with blanks to one record, as BlurbRecords does.
std::string Record(std::string text) {
    text.resize(kBlurbRecordSize, ' ');
    return text;
}

// A complete, small source tree; each fault case changes one file of it.
struct Fixture {
    // The first line is a comment; the header names AREA_C DESC NARR FIDO, the columns a fault
    // case checks.
    std::string areas = "# areas\nAREA_C\tDESC\tNARR\tFIDO\n011\tAldwin\tAldwin town\t5:7111\n";
    std::string control = "MONTH\tYEAR\n9\t1994\n";
    // Fourteen columns per row, with a leading "*" field marking the second board deleted; "Café"
    // and "ƒN" exercise the conversion, the last column names a blurb key, and an empty key gives
    // blurb 0.
    std::string boards =
        "NAME\tNUMBER\tAREA_C\tBAUD\tSPECIAL\tNETS\tMAIL\tSFWARE\tSYSOP\tFIDO\tILINK\tRSANET\t"
        "HOURS\tBLURB\n"
        "Café One\t(011) 555-0101\t011\tV3\tƒN\tF\tQ\tR\tAnna Apple\t5:7111/1\t\t\t24 Hours\ta\n"
        "*\tGone BBS\t(011) 555-0102\t011\t24\t\t\t\tP\t\t\t\t\t24 Hours\tb\n"
        "Again One\t(011) 555-0103\t011\tVB\t\t\t\tX\tBo Bear\t\t\t\t24 Hours\ta\n"
        "No Blurb\t(011) 555-0104\t011\tHS\t\t\t\t\t\t\t\t\t\t\n";
    std::string blurbs =
        "# comment\n@none\nnothing listed\n\n@a\nline ╔═╗\n\nthird\n\n\n@b\nonly line\n";
    // Given in reverse order of their file names, to show that lists follow the file names; "07"
    // with no tab is a line with attribute 0x07 and no text.
    std::string specialB = "Second List\n07\tlast\n";
    std::string specialA = "First List\n1E\tyellow on blue\n07\n";

    // Into the directory, given with its trailing '/'.
    bool Write(const std::string& dir) const {
        // The && chain stops at the first file that cannot be written.
        return WriteFile(dir + "areas.tsv", areas) && WriteFile(dir + "control.tsv", control) &&
               WriteFile(dir + "boards.tsv", boards) && WriteFile(dir + "blurbs.txt", blurbs) &&
               WriteFile(dir + "special/b-second.txt", specialB) &&
               WriteFile(dir + "special/a-first.txt", specialA);
    }
};

TEST(ReadIssueSource, BuildsTablesBlurbsAndListsFromTheSources) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(Fixture().Write(dir.Path()));
    Issue issue;
    std::string error;
    ASSERT_TRUE(ReadIssueSource(dir.Path(), issue, error)) << error;

    ASSERT_EQ(issue.areas.size(), 1u);
    EXPECT_EQ(issue.areas[0].values,
              (std::vector<std::string>{"011", "Aldwin", "Aldwin town", "5:7111"}));
    ASSERT_EQ(issue.boards.size(), 4u);
    // Values are converted to code page 437 as they are read: "é" becomes 0x82 and "ƒ" becomes
    // 0x9F.
    EXPECT_EQ(issue.boards[0].values[0], "Caf\x82 One");
    EXPECT_EQ(issue.boards[0].values[4], "\x9FN");
    EXPECT_FALSE(issue.boards[0].deleted);
    EXPECT_TRUE(issue.boards[1].deleted);
    EXPECT_EQ(issue.boards[1].values[0], "Gone BBS");
    // Blurbs are placed in order of first use; a shared key shares the place.
    EXPECT_EQ(issue.boards[0].values.back(), "5");
    EXPECT_EQ(issue.boards[1].values.back(), "10");
    EXPECT_EQ(issue.boards[2].values.back(), "5");
    // "No Blurb" has an empty key and gets record 0, where the @none block's text sits.
    EXPECT_EQ(issue.boards[3].values.back(), "0");
    EXPECT_EQ(issue.boards[1].values[7], "P");
    EXPECT_EQ(issue.boards[1].values[12], "24 Hours");
    EXPECT_EQ(issue.boards[3].values[4], "");

    // The none block, a and b take five records of 70 bytes each, 1050 bytes in all, with a at
    // offset 350 and b at 700.
    ASSERT_EQ(issue.blurbs.size(), 3 * 5 * kBlurbRecordSize);
    EXPECT_EQ(issue.blurbs.substr(0, 70), Record("nothing listed"));
    EXPECT_EQ(issue.blurbs.substr(350, 70), Record("line \xC9\xCD\xBB"));
    EXPECT_EQ(issue.blurbs.substr(420, 70), std::string(70, ' '));  // inner empty line kept
    EXPECT_EQ(issue.blurbs.substr(490, 70), Record("third"));
    EXPECT_EQ(issue.blurbs.substr(700, 70), Record("only line"));

    ASSERT_EQ(issue.specials.size(), 2u);
    EXPECT_EQ(issue.specials[0].title, "First List");  // ordered by file name
    ASSERT_EQ(issue.specials[0].lines.size(), 2u);
    EXPECT_EQ(issue.specials[0].lines[0].attribute, 0x1E);
    EXPECT_EQ(issue.specials[0].lines[0].text, "yellow on blue");
    EXPECT_EQ(issue.specials[0].lines[1].attribute, 0x07);
    EXPECT_EQ(issue.specials[0].lines[1].text, "");
    EXPECT_EQ(issue.specials[1].title, "Second List");

    // WriteIssue writes the blurbs unchanged as bbs.txt; special.inx holds the two index records
    // and special.txt the three lines of both lists.
    ASSERT_TRUE(WriteIssue(dir.Path(), issue, error)) << error;
    EXPECT_EQ(ReadFile(dir / "bbs.txt"), issue.blurbs);
    EXPECT_EQ(ReadFile(dir / "special.inx").size(), 2 * kSpecialIndexSize);
    EXPECT_EQ(ReadFile(dir / "special.txt").size(), 3 * kSpecialLineSize);
    for (const char* name : {"areas.dbf", "bbs.dbf", "control.dbf"})
        EXPECT_FALSE(ReadFile(dir / name).empty()) << name;
}

TEST(ReadIssueSource, ReportsTheFirstFaultWithFileAndLine) {
    const struct {
        const char* what;
        void (*change)(Fixture&);
        const char* message;
    } cases[] = {
        {"name too long",
         [](Fixture& f) {
             // 31 characters, one more than the 30-character NAME field.
             f.boards += std::string(31, 'N') + "\t1\t011\tHS\t\t\t\t\t\t\t\t\t\t\n";
         },
         "boards.tsv:6: NAME holds 31 characters, the field 30"},
        {"unknown blurb", [](Fixture& f) { f.boards += "X\t1\t011\tHS\t\t\t\t\t\t\t\t\t\tzz\n"; },
         "boards.tsv:6: no blurb zz"},
        {"board uses the none block",
         [](Fixture& f) { f.boards += "X\t1\t011\tHS\t\t\t\t\t\t\t\t\t\tnone\n"; },
         "boards.tsv:6: no blurb none"},
        {"too many fields",
         [](Fixture& f) { f.boards += "X\t1\t011\tHS\t\t\t\t\t\t\t\t\t\ta\textra\n"; },
         "boards.tsv:6: 15 fields"},
        {"too few fields", [](Fixture& f) { f.boards += "X\t1\t011\tHS\n"; },
         "boards.tsv:6: 4 fields, the table has 14 columns"},
        {"wrong header", [](Fixture& f) { f.areas = "AREA\tDESC\tNARR\tFIDO\n"; },
         "areas.tsv:1: the header must name the columns AREA_C DESC NARR FIDO"},
        {"month not a number", [](Fixture& f) { f.control = "MONTH\tYEAR\n9a\t1994\n"; },
         "control.tsv:2: MONTH must be a whole number"},
        {"character without a byte", [](Fixture& f) { f.areas += "012\tEuro €\t\t\n"; },
         "areas.tsv:4: DESC: character U+20AC"},
        {"unused blurb", [](Fixture& f) { f.blurbs += "@spare\ntext\n"; },
         "blurbs.txt:13: blurb spare belongs to no board"},
        {"blurb defined twice", [](Fixture& f) { f.blurbs += "@a\n"; },
         "blurbs.txt:13: blurb a is defined twice"},
        {"six blurb lines", [](Fixture& f) { f.blurbs += "@c\n1\n2\n3\n4\n5\n6\n"; },
         "blurbs.txt:13: a blurb has at most 5 lines"},
        {"blurb line too long", [](Fixture& f) { f.blurbs += "@c\n" + std::string(71, 'x'); },
         "blurbs.txt:14: a blurb line holds at most 70 characters, this one 71"},
        {"text before the first key", [](Fixture& f) { f.blurbs = "stray\n" + f.blurbs; },
         "blurbs.txt:1: text before the first @key line"},
        {"bad attribute", [](Fixture& f) { f.specialA += "G1\tx\n"; },
         "special/a-first.txt:4: a line starts with a two-digit hex attribute"},
        {"attribute without tab", [](Fixture& f) { f.specialA += "1Ex\n"; },
         "special/a-first.txt:4: a line starts with a two-digit hex attribute"},
        {"title too long", [](Fixture& f) { f.specialB = std::string(41, 'T') + "\n"; },
         "special/b-second.txt:1: a title holds 1 to 40 characters"},
        {"special line too long",
         [](Fixture& f) { f.specialB += "07\t" + std::string(80, 'x') + "\n"; },
         "special/b-second.txt:3: a line holds at most 79 characters, this one 80"},
    };
    // Each case starts from a fresh directory and fixture, so one case's change cannot reach the
    // next; the message is found as a substring, so text around it may differ.
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        Fixture f;
        c.change(f);
        ASSERT_TRUE(f.Write(dir.Path()));
        Issue issue;
        std::string error;
        EXPECT_FALSE(ReadIssueSource(dir.Path(), issue, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.what << "\n  wanted: " << c.message << "\n  got:    " << error;
    }
}

TEST(MkissueCommand, ExitCodesAndOutputFiles) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(Fixture().Write(dir.Sub("src")));
    // MKISSUE_PATH is defined outside this file as the path of the built tool.
    const std::string tool = MKISSUE_PATH;
    // stderr of every run goes to one file, overwritten each time, so each read sees only the
    // latest run.
    const std::string quiet = " 2>" + (dir / "stderr.txt");

    // --help and --version on stdout, exit 0; a wrong line names the tool and
    // where help is, exit 2.
    EXPECT_EQ(RunCommand(tool + " --help >" + (dir / "help.txt") + quiet), 0);
    EXPECT_EQ(ReadFile(dir / "help.txt").rfind("Usage: bbsview-mkissue SOURCE_DIR OUT_DIR\n", 0),
              0u);
    EXPECT_EQ(RunCommand(tool + " --version >" + (dir / "version.txt") + quiet), 0);
    EXPECT_EQ(ReadFile(dir / "version.txt").rfind("bbsview-mkissue (bbsview) 3.2.0\n", 0), 0u);
    // With no arguments the tool prints the usage line and a hint to stderr and exits 2.
    EXPECT_EQ(RunCommand(tool + quiet), 2);
    EXPECT_EQ(ReadFile(dir / "stderr.txt"),
              "bbsview-mkissue: SOURCE_DIR and OUT_DIR, --synthetic N OUT_DIR, or --month-after "
              "or --month-before ISSUE_DIR OUT_DIR\n"
              "Try 'bbsview-mkissue --help' for more information.\n");
    EXPECT_EQ(RunCommand(tool + " --synthetic many " + (dir / "o") + quiet), 2);
    // Each of these options added to a --month-after command is refused with exit 2.
    for (const char* shares : {" --new 101", " --gone", " --moved x", " --colour 5"})
        EXPECT_EQ(RunCommand(tool + " --month-after " + (dir / "src") + " " + (dir / "o") + shares +
                             quiet),
                  2)
            << shares;
    // A source directory that does not exist exits 1, and without an option the message names
    // areas.tsv as unreadable.
    EXPECT_EQ(RunCommand(tool + " --month-before " + (dir / "missing") + " " + (dir / "o") + quiet),
              1);
    EXPECT_EQ(RunCommand(tool + " " + (dir / "missing") + " " + (dir / "o") + quiet), 1);
    EXPECT_NE(ReadFile(dir / "stderr.txt").find("areas.tsv: cannot be read"), std::string::npos);

    // The output directory out/issue does not exist before this run; a good tree gives exit 0 and
    // all six files, none empty.
    ASSERT_EQ(RunCommand(tool + " " + (dir / "src") + " " + (dir / "out/issue") + quiet), 0);
    for (const char* name :
         {"areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt", "special.inx", "special.txt"})
        EXPECT_FALSE(ReadFile(dir / "out/issue/" + name).empty()) << name;
}

}  // namespace
