// What the argument scanner must not take from getopt_long's defaults: the
// command line names every option in full, reads the arguments in their
// order, and never sees a cluster of short options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

TEST(CommandLineScan, RefusesWhatGetoptWouldTake) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    } cases[] = {
        // Abbreviations of long options.
        {{"--exp", "csv"}, "unknown option '--exp'"},
        {{"--export", "csv", "--out=x.txt"}, "unknown option '--out=x.txt'"},
        {{"--vers"}, "unknown option '--vers'"},
        // Short options run together.
        {{"-ho"}, "unknown option '-ho'"},
        {{"-hx"}, "unknown option '-hx'"},
        // The first wrong argument in the order given is the one named.
        {{"one", "two", "--bogus"}, "more than one folder named: 'one' and 'two'"},
        {{"--bogus", "one", "two"}, "unknown option '--bogus'"},
        {{"--export", "pdf", "--help"}, "unknown format 'pdf' (ascii, ansi, csv, bluewave, tsv, json or jsonl)"},
    };
    for (const Case& c : cases) {
        const TParsedCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_FALSE(parsed.Line) << c.error;
        EXPECT_EQ(parsed.Error, c.error);
    }
}

TEST(CommandLineScan, EachScanStartsAfresh) {
    // A scan that stopped half-way leaves nothing behind for the next one.
    // "-ho" stops the scan inside a cluster, with "o" still to come.
    ASSERT_FALSE(ParseCommandLine({"-ho", "x.csv"}).Line);
    const TParsedCommandLine parsed = ParseCommandLine({"--export", "csv", "-o", "x.csv", "dir"});
    ASSERT_TRUE(parsed.Line) << parsed.Error;
    EXPECT_EQ(parsed.Line->Mode, TRunMode::Export);
    EXPECT_EQ(parsed.Line->Output, "x.csv");
    EXPECT_EQ(parsed.Line->Dir, "dir");
}

}  // namespace
