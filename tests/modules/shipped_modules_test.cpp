/*
 * Runs the two shipped dial-list modules, dialtxt and dialcsv, over small board lists and compares
 * the files they write byte for byte. Each test starts from the dialling defaults the module's
 * header gives, points the output into a temporary directory, calls RunModule and reads the file
 * back. The text module writes fixed columns that end in a speed and a protocol letter; the CSV
 * module writes a header line and then quoted fields. Further cases cover every speed index, a
 * list that needs several writes, an empty list and an output directory that does not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "export/module/run_module.h"
#include "module_support.h"

namespace {

using namespace std::string_literals;

// Each row tests a column rule: a plain board, a name with double quotes, a name of exactly 30
// characters and a number of exactly 16 that fill their columns, and a board with both fields
// empty.
TBoardList SampleBoards() {
    return Boards({{"Alpha BBS", "(011)555-1234"},
                   {"The \"Quoted\" Board", "(012)555-9999"},
                   {"A name thirty characters long.", "1-800-555-12345X"},
                   {"", ""}});
}

TEST(ShippedModules, HeadersCarryDescriptionAndDefaultPath) {
    TModuleImage text = ShippedModule("dialtxt");
    EXPECT_EQ(text.Description(), "Dial list (TXT)");
    EXPECT_EQ(DefaultDiallingInfo(text).OutputPath, "DIAL.TXT");
    TModuleImage csv = ShippedModule("dialcsv");
    EXPECT_EQ(csv.Description(), "Dial list (CSV)");
    EXPECT_EQ(DefaultDiallingInfo(csv).OutputPath, "DIAL.CSV");
}

TEST(ShippedModules, TextListHasFixedColumns) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = ShippedModule("dialtxt");
    TDiallingInfoRec info = DefaultDiallingInfo(module);
    info.OutputPath = dir / "DIAL.TXT";
    TModuleRunResult result = RunModule(module, SampleBoards(), info);
    EXPECT_FALSE(result.Failed);
    // The name is padded to 30 and followed by a blank, then the number, the default speed 9600
    // and the letter Z; the first number comes out without its (011) while the second keeps (012).
    EXPECT_EQ(ReadFile(dir / "DIAL.TXT"),
              "Alpha BBS                           555-1234      9600 Z\r\n"
              "The \"Quoted\" Board             (012)555-9999      9600 Z\r\n"
              "A name thirty characters long. 1-800-555-12345X   9600 Z\r\n"
              "                                                  9600 Z\r\n");
}

TEST(ShippedModules, CsvListQuotesTrimmedFields) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = ShippedModule("dialcsv");
    TDiallingInfoRec info = DefaultDiallingInfo(module);
    info.OutputPath = dir / "DIAL.CSV";
    // Index 8 is the last of the nine speeds, 115200, and protocol 1 gives the letter Y.
    info.BaudIndex = 8;
    info.Protocol = 1;
    TModuleRunResult result = RunModule(module, SampleBoards(), info);
    EXPECT_FALSE(result.Failed);
    // Fields are trimmed of padding and quoted, an inner quote is doubled, and the empty board
    // still gives two empty quoted fields.
    EXPECT_EQ(ReadFile(dir / "DIAL.CSV"),
              "Name,Number,Speed,Protocol\r\n"
              "\"Alpha BBS\",\"555-1234\",115200,Y\r\n"
              "\"The \"\"Quoted\"\" Board\",\"(012)555-9999\",115200,Y\r\n"
              "\"A name thirty characters long.\",\"1-800-555-12345X\",115200,Y\r\n"
              "\"\",\"\",115200,Y\r\n");
}

TEST(ShippedModules, EverySpeed) {
    const char* speeds[] = {"300",   "1200",  "2400",  "4800",  "9600",
                            "19200", "38400", "57600", "115200"};
    for (int16_t baud = 0; baud < 9; ++baud) {
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        TModuleImage text = ShippedModule("dialtxt");
        TDiallingInfoRec info = DefaultDiallingInfo(text);
        info.BaudIndex = baud;
        info.OutputPath = dir / "DIAL.TXT";
        RunModule(text, Boards({{"B", "1"}}), info);
        std::string speed = speeds[baud];
        // The name, a blank and the number take 47 bytes, so offset 48 starts the speed,
        // right-aligned in six, followed by a blank and the letter: index 0 gives "   300 Z" and
        // index 8 gives "115200 Z".
        EXPECT_EQ(ReadFile(dir / "DIAL.TXT").substr(48, 8),
                  std::string(6 - speed.size(), ' ') + speed + " Z");

        TModuleImage csv = ShippedModule("dialcsv");
        info.OutputPath = dir / "DIAL.CSV";
        RunModule(csv, Boards({{"B", "1"}}), info);
        // The CSV run reuses info with only the path changed, so the same speed index and the
        // default letter Z apply.
        EXPECT_EQ(ReadFile(dir / "DIAL.CSV"),
                  "Name,Number,Speed,Protocol\r\n\"B\",\"1\"," + speed + ",Z\r\n");
    }
}

// More lines than the module's 4 KiB buffer holds, so it writes in pieces.
TEST(ShippedModules, LongListsComeOutWhole) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::vector<std::pair<std::string, std::string>> rows;
    std::string expected;
    // Each line is 47 bytes of columns plus the speed, letter and CR LF, 58 bytes in all, so 500
    // lines make 29000 bytes, about seven times the buffer.
    for (int i = 0; i < 500; ++i) {
        std::string name = "Board " + std::to_string(i);
        rows.push_back({name, "555-" + std::to_string(1000 + i)});
        expected += FixWidth(name, 30) + " " + FixWidth("555-" + std::to_string(1000 + i), 16) +
                    "  38400 X\r\n";
    }
    TModuleImage module = ShippedModule("dialtxt");
    TDiallingInfoRec info = DefaultDiallingInfo(module);
    info.OutputPath = dir / "DIAL.TXT";
    // Index 6 gives 38400 and protocol 0 gives the letter X, as the expected lines hold.
    info.BaudIndex = 6;
    info.Protocol = 0;
    TModuleRunResult result = RunModule(module, Boards(rows), info);
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(ReadFile(dir / "DIAL.TXT"), expected);
}

TEST(ShippedModules, EmptyListGivesAnEmptyListFile) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"dialtxt", "dialcsv"}) {
        TModuleImage module = ShippedModule(name);
        TDiallingInfoRec info = DefaultDiallingInfo(module);
        info.OutputPath = dir / name;
        EXPECT_FALSE(RunModule(module, TBoardList{}, info).Failed);
    }
    // With no boards the text module writes nothing, while the CSV module still writes its header;
    // neither run counts as a failure.
    EXPECT_EQ(ReadFile(dir / "dialtxt"), "");
    EXPECT_EQ(ReadFile(dir / "dialcsv"), "Name,Number,Speed,Protocol\r\n");
}

TEST(ShippedModules, AFileThatCannotBeCreatedIsAFailure) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"dialtxt", "dialcsv"}) {
        for (int boards : {0, 2}) {
            TModuleImage module = ShippedModule(name);
            TDiallingInfoRec info = DefaultDiallingInfo(module);
            // The directory missing never exists, so the file cannot be created; an empty list and
            // a list of two boards must both report Failed with no stop reason.
            info.OutputPath = dir / "missing/DIAL";
            std::vector<std::pair<std::string, std::string>> rows(boards, {"B", "1"});
            TModuleRunResult result = RunModule(module, Boards(rows), info);
            EXPECT_TRUE(result.Failed) << name << " with " << boards << " boards";
            EXPECT_EQ(result.Stop, TModuleStop::None);
        }
    }
}

}  // namespace
