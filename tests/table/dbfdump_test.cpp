// dbfdump prints a table through the reader as tab-separated lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "support/test_support.h"

using bbstest::ReadFile;
using bbstest::TempDir;
using bbstest::WriteFile;

namespace {

struct DumpResult {
    std::string out;
    int exitCode = -1;
};

// Runs dbfdump with the arguments, stdout captured and stderr in a file.
DumpResult Dump(const std::string& args, const std::string& errFile) {
    DumpResult r;
    std::string cmd = std::string(DBFDUMP_PATH) + " " + args + " 2>" + errFile;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class DbfDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        const std::vector<DbfField> fields = {
            {"NAME", 12, 'C'}, {"AREA_C", 3, 'C'}, {"INDEX", 5, 'N'}};
        const std::vector<DbfRow> rows = {
            {{"First BBS", "011", "5"}, false},
            {{"Gone", "012", "10"}, true},
            {{"  \x82t\xE9", "", "0"}, false},  // code page 437 bytes pass unchanged
        };
        ASSERT_TRUE(WriteDbf(dir_ / "BBS.DBF", fields, rows));
    }
    TempDir dir_;
};

TEST_F(DbfDumpTest, PrintsLiveRecords) {
    DumpResult r = Dump("'" + dir_ / "bbs" + "'", dir_ / "err");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "NAME\tAREA_C\tINDEX\n"
              "First BBS\t011\t    5\n"
              "  \x82t\xE9\t\t    0\n");
    EXPECT_EQ(ReadFile(dir_ / "err"), "");
}

TEST_F(DbfDumpTest, AllAddsAFlagColumnOnEveryLine) {
    DumpResult r = Dump("--all '" + dir_ / "bbs.dbf" + "'", dir_ / "err");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "\tNAME\tAREA_C\tINDEX\n"
              "\tFirst BBS\t011\t    5\n"
              "*\tGone\t012\t   10\n"
              "\t  \x82t\xE9\t\t    0\n");
}

// A value's tab or line end cannot split its record, a backslash stays
// readable back, and no control byte (ESC, BEL, DEL) reaches the terminal.
TEST_F(DbfDumpTest, ControlBytesAndBackslashesAreEscaped) {
    struct Case {
        std::string value;
        std::string printed;
    };
    const Case cases[] = {
        {"a\tb", "a\\tb"},
        {"a\nb", "a\\nb"},
        {"a\rb", "a\\rb"},
        {"C:\\BBS\\", "C:\\\\BBS\\\\"},
        {"\x1b]2;owned\x07\x1b[2J", "\\x1b]2;owned\\x07\\x1b[2J"},
        {"\x01x\x7fy\x1f", "\\x01x\\x7fy\\x1f"},
        {"\\t", "\\\\t"},  // a written-out escape is not taken for a tab
    };
    std::vector<DbfRow> rows;
    for (const Case& c : cases) rows.push_back({{c.value, "011"}, false});
    rows.push_back({{"gone\tline\nend", "012"}, true});
    ASSERT_TRUE(WriteDbf(dir_ / "hostile.dbf", {{"NAME", 30, 'C'}, {"AREA_C", 3, 'C'}}, rows));

    std::string expected = "NAME\tAREA_C\n";
    for (const Case& c : cases) expected += c.printed + "\t011\n";
    DumpResult r = Dump("'" + dir_ / "hostile.dbf" + "'", dir_ / "err");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expected);

    std::string expectedAll = "\tNAME\tAREA_C\n";
    for (const Case& c : cases) expectedAll += "\t" + c.printed + "\t011\n";
    expectedAll += "*\tgone\\tline\\nend\t012\n";
    r = Dump("--all '" + dir_ / "hostile.dbf" + "'", dir_ / "err");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expectedAll);
}

TEST_F(DbfDumpTest, FailuresExitWithOneAndAMessage) {
    struct Case {
        std::string args;
        std::string stdoutStart;
    };
    std::string truncated = ReadFile(dir_ / "BBS.DBF");
    truncated.resize(truncated.size() - 30);  // cuts into the last record
    ASSERT_TRUE(WriteFile(dir_ / "cut.dbf", truncated));
    const Case cases[] = {
        {"'" + dir_ / "nosuch" + "'", ""},
        {"", ""},
        {"--bogus '" + dir_ / "bbs" + "'", ""},
        {"'" + dir_ / "cut" + "'", "NAME\tAREA_C\tINDEX\nFirst BBS\t011\t    5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        DumpResult r = Dump(c.args, dir_ / "err");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, c.stdoutStart);
        EXPECT_NE(ReadFile(dir_ / "err"), "");
    }
}

// --help and --version answer on stdout and succeed; both name the tool by
// its installed name; a wrong command line says where help is.
TEST_F(DbfDumpTest, HelpAndVersionNameTheToolAndSucceed) {
    const DumpResult help = Dump("--help", dir_ / "err");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: bbsview-dbfdump [--all] TABLE\n", 0), 0u) << help.out;
    EXPECT_EQ(ReadFile(dir_ / "err"), "");
    const DumpResult version = Dump("--version", dir_ / "err");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("bbsview-dbfdump (bbsview) 3.2.0\nCopyright (C) ", 0), 0u)
        << version.out;
    const DumpResult wrong = Dump("--bogus", dir_ / "err");
    EXPECT_EQ(wrong.exitCode, 1);
    const std::string err = ReadFile(dir_ / "err");
    EXPECT_EQ(err.rfind("bbsview-dbfdump: ", 0), 0u) << err;
    EXPECT_NE(err.find("\nTry 'bbsview-dbfdump --help' for more information.\n"), std::string::npos)
        << err;
    // A table that is not there is told under the tool's name too.
    Dump("'" + dir_ / "nosuch" + "'", dir_ / "err");
    EXPECT_EQ(ReadFile(dir_ / "err").rfind("bbsview-dbfdump: ", 0), 0u);
}

}  // namespace
