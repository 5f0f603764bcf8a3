// `bbsview --changes` and `--list changes:DIR` run as a script runs them: the
// report's lines, the exports' change and was values, and diff's exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "changes_fixture.h"
#include "support/test_support.h"

#ifndef BBSVIEW_BIN_DIR
#error "BBSVIEW_BIN_DIR must name the folder of the built program"
#endif

namespace {

bbstest::ProgramRun Bbsview(const std::vector<std::string>& args, const std::string& cwd) {
    return bbstest::RunProgram(std::string(BBSVIEW_BIN_DIR) + "/bbsview", args, cwd);
}

// Builds the two issue folders before each test. Each test then compares may_ as the earlier issue
// with june_ as the later one, through the program's command line.
class ChangesShellTest : public ::testing::Test {
  protected:
    // The ASSERTs stop a test as soon as the temp folder or either issue cannot be made, so no
    // test runs against a half-written folder.
    void SetUp() override {
        ASSERT_TRUE(temp_.Ok());
        ASSERT_TRUE(bbstest::WriteIssue(may_, changes_fixture::Earlier()));
        ASSERT_TRUE(bbstest::WriteIssue(june_, changes_fixture::Later()));
    }

    // temp_ must be declared before may_ and june_. Members initialise in declaration order, and
    // both of their initialisers call temp_.Sub.
    bbstest::TempDir temp_;
    // A folder name that is not ASCII, in UTF-8 and in Latin-1.
    const std::string may_ = temp_.Sub("m\xC3\xA4i");
    const std::string june_ = temp_.Sub("jun\xE9");
};

// Any difference gives exit code 1. The groups come in a fixed order: + new, > moved, ~ changed, -
// gone. Inside a group, names sort by their bytes as they stand, so " golf" leads and "FOXTROT"
// comes before "Foxtrot". Alpha BBS is unchanged, so it is absent.
TEST_F(ChangesShellTest, ReportsEveryBoardAndExitsOne) {
    const bbstest::ProgramRun run = Bbsview({"--changes", may_, june_}, temp_.Path());
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.err, "");
    // Each moved or changed board is followed by one indented "old → new" line per differing
    // column or blurb line. Trailing spaces are dropped, so India shows "new hours". Hotel changed
    // only its INDEX and the trailing spaces of its blurb, and it is not listed at all.
    EXPECT_EQ(run.out,
              "+ FOXTROT  555-6002\n"
              "+ Foxtrot  555-6001\n"
              "+ Juliet  555-1100\n"
              "+ Lima  555-1300\n"
              ">  golf  555-7000\n"
              "    name: Golf \u2192  golf\n"
              "    number: none \u2192 555-7000\n"
              "> Delta  (011) 555-4001\n"
              "    number: (011) 555-4000 \u2192 (011) 555-4001\n"
              "    sysop: Dee \u2192 Dee Dee\n"
              "~ Bravo  (011) 555-2000\n"
              "    hours: 24hrs \u2192 18-06\n"
              "~ Echo One  (555) 5000\n"
              "    number: 555 5000 \u2192 (555) 5000\n"
              "~ Echo Two Renamed  555-5000\n"
              "    name: Echo Two \u2192 Echo Two Renamed\n"
              "    number: 555 5000 \u2192 555-5000\n"
              "~ India  555-9000\n"
              "    blurb 2: old hours \u2192 new hours\n"
              "- Charlie  (011) 555-3000\n"
              "- Foxtrot  555-6000\n"
              "- Kilo  555-1200\n"
              "Since May 1994: 4 new, 2 moved, 4 changed, 3 gone\n");
}

// The later bbs.txt is removed, and only the end of the report is checked. Changed falls from 4 to
// 3 because India differed only in its blurb. The run still exits 1 because other boards differ.
TEST_F(ChangesShellTest, WithoutABlurbFileTheReportSaysSo) {
    ASSERT_EQ(::unlink((june_ + "bbs.txt").c_str()), 0);
    const bbstest::ProgramRun run = Bbsview({"--changes", may_, june_}, temp_.Path());
    EXPECT_EQ(run.code, 1) << run.err;
    const std::string tail = "Blurbs not compared: " + june_ +
                             " has no readable bbs.txt\n"
                             "Since May 1994: 4 new, 2 moved, 3 changed, 3 gone\n";
    // Guards the substr below, which would throw if the output were shorter than the expected
    // tail.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(run.out.find("~ India"), std::string::npos);
}

// The later folder is omitted on the command line. The copy lives in a folder with no issue, and
// it runs from june_, so it must find the same June issue and print the same counts as an explicit
// run.
TEST_F(ChangesShellTest, LaterDefaultsToTheIssueTheProgramOpens) {
    // A copy of the program in a folder without an issue, started where the
    // later issue is: that is the issue it opens.
    const std::string program = temp_.Sub("bin") + "bbsview";
    ASSERT_TRUE(bbstest::WriteFile(program, bbstest::ReadFile(BBSVIEW_BIN_DIR "/bbsview")));
    // The freshly written copy is given execute permission so that RunProgram can start it.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const bbstest::ProgramRun run = bbstest::RunProgram(program, {"--changes", may_}, june_);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.out.find("Since May 1994: 4 new, 2 moved, 4 changed, 3 gone\n"),
              std::string::npos);
}

// A byte-for-byte copy in another folder compares as no change: exit 0 and only the summary line.
// The month named is the earlier folder's, and the copy was written from the June fixture.
TEST_F(ChangesShellTest, NoChangesExitsZeroAndTroubleTwo) {
    const std::string copy = temp_.Sub("copy");
    ASSERT_TRUE(bbstest::WriteIssue(copy, changes_fixture::Later()));
    const bbstest::ProgramRun same = Bbsview({"--changes", copy, june_}, temp_.Path());
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "Since June 1994: 0 new, 0 moved, 0 changed, 0 gone\n");

    // Three broken issues are set up. "empty" has no table, "damaged" has a zero-byte bbs.dbf, and
    // "cut" is the May issue cut short after 3 boards. The library compares a cut table, but the
    // command line refuses it with exit 2.
    const std::string empty = temp_.Sub("empty");
    ASSERT_TRUE(bbstest::WriteFile(temp_ / "damaged/bbs.dbf", ""));
    ASSERT_TRUE(bbstest::WriteIssue(temp_.Sub("cut"), changes_fixture::Earlier()));
    ASSERT_TRUE(bbstest::CutTableShort(temp_ / "cut/bbs.dbf", 3));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // An empty err only requires that something is printed on stderr; the other cases must match
    // exactly. Folder names are printed with a trailing "/". june_ and june_ + "." name one issue.
    const Case cases[] = {
        {{"--changes", temp_ / "none", june_}, "bbsview: " + temp_ / "none/: Folder not found\n"},
        {{"--changes", empty, june_},
         "bbsview: " + empty + ": No issue of the list in the folder\n"},
        {{"--changes", june_, june_ + "."},
         "bbsview: " + june_ + " and " + june_ + "./: It is the same issue\n"},
        {{"--changes", may_, temp_ / "none"}, ""},
        {{"--changes", may_, empty}, ""},
        {{"--changes", may_, "--export", "tsv"}, ""},
        {{"--changes"}, ""},
        {{"--changes", temp_ / "damaged", june_},
         "bbsview: " + temp_ / "damaged/: BBS.DBF could not be opened\n"},
        {{"--changes", temp_ / "cut", june_},
         "bbsview: " + temp_ / "cut/: BBS.DBF is damaged: 3 boards read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const bbstest::ProgramRun run = Bbsview(c.args, temp_.Path());
        EXPECT_EQ(run.code, 2) << run.err;
        if (c.err.empty()) {
            EXPECT_NE(run.err, "");
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
}

// With --list changes:DIR, each exported board carries a "change" kind. Moved and changed boards
// also carry "was", which holds only the earlier values of the fields that differ.
TEST_F(ChangesShellTest, ScriptFormatsCarryChangeAndWas) {
    const bbstest::ProgramRun json =
        Bbsview({"--export", "jsonl", "--list", "changes:" + may_, june_}, temp_.Path());
    ASSERT_EQ(json.code, 0) << json.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < json.out.size();) {
        const std::size_t end = json.out.find('\n', at);
        lines.push_back(json.out.substr(at, end - at));
        at = end + 1;
    }
    // 13 lines, one per listed board: 4 new + 2 moved + 4 changed + 3 gone, in the report's order.
    ASSERT_EQ(lines.size(), 13u);
    // The change and the was of each kind, cut from the board's object.
    const auto tail = [](const std::string& line) {
        const std::size_t at = line.find("\"change\"");
        return at == std::string::npos ? line : line.substr(at);
    };
    // By that order, lines[3] is Lima, [5] Delta, [6] Bravo, [9] India and [12] Kilo. India's
    // "was" blurb holds all five lines, padded with empty strings.
    EXPECT_EQ(tail(lines[3]), "\"change\":\"new\"}");
    EXPECT_EQ(tail(lines[5]),
              "\"change\":\"moved\",\"was\":{\"number\":\"(011) 555-4000\",\"sysop\":\"Dee\"}}");
    EXPECT_EQ(tail(lines[6]), "\"change\":\"changed\",\"was\":{\"hours\":\"24hrs\"}}");
    EXPECT_EQ(tail(lines[9]),
              "\"change\":\"changed\",\"was\":{\"blurb\":[\"India's blurb\",\"old "
              "hours\",\"\",\"\",\"\"]}}");
    EXPECT_EQ(tail(lines[12]), "\"change\":\"gone\"}");
    EXPECT_NE(lines[12].find("\"name\":\"Kilo\""), std::string::npos);
    // A gone board's blurb is the earlier issue's, not what the later
    // bbs.txt holds at its INDEX.
    EXPECT_NE(lines[12].find("\"blurb\":[\"Hotel's blurb\",\"second line\"]"), std::string::npos)
        << lines[12];

    const bbstest::ProgramRun tsv =
        Bbsview({"--export", "tsv", "--list", "changes:" + may_, june_}, temp_.Path());
    ASSERT_EQ(tsv.code, 0) << tsv.err;
    // TSV adds change and was header columns, and the was cell holds the same JSON object that
    // jsonl writes.
    EXPECT_NE(tsv.out.find("\tchange\twas\n"), std::string::npos);
    EXPECT_NE(tsv.out.find("\tchanged\t{\"hours\":\"24hrs\"}\n"), std::string::npos) << tsv.out;

    // The other formats write the same boards, without notes.
    const bbstest::ProgramRun csv =
        Bbsview({"--export", "csv", "--list", "changes:" + may_, "-o", "-", june_}, temp_.Path());
    ASSERT_EQ(csv.code, 0) << csv.err;
    // CSV sent to stdout with -o - ends 13 lines, matching the 13 lines jsonl wrote.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 13);
}

}  // namespace
