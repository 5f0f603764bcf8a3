#include "export/module/module_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "export/module/host_path.h"
#include "export/module/run_module.h"
#include "module_support.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> Blocks(const std::string& log) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + kModuleCallRecSize <= log.size(); at += kModuleCallRecSize)
        blocks.push_back(log.substr(at, kModuleCallRecSize));
    EXPECT_EQ(log.size() % kModuleCallRecSize, 0u);
    return blocks;
}

int IndexOf(const std::string& block) {
    return static_cast<int16_t>(static_cast<uint8_t>(block[0]) | static_cast<uint8_t>(block[1])
                                                                     << 8);
}

struct SequenceCase {
    const char* module;
    int boards;
    std::vector<int> indexes;  // the calls the module received, in order
    bool failed;
};

TEST(RunModule, CallsBoardsInOrderAndLetTheResultsDecide) {
    const SequenceCase cases[] = {
        {"record", 4, {0, 1, 2, 3, -1}, false},
        {"record_retf", 4, {0, 1, 2, 3, -1}, false},  // plain RETF leaves the argument
        {"record", 0, {-1}, false},                   // no boards: only the finishing call
        {"stop2", 5, {0, 1, 2, -1}, false},           // 2 stops, the finishing call decides
        {"stop2_finfail", 5, {0, 1, 2, -1}, true},
        {"fail1", 5, {0, 1}, true},  // 1 stops without a finishing call
        {"fail1", 1, {0, -1}, false},
        {"finfail", 3, {0, 1, 2, -1}, true},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " with " + std::to_string(c.boards) + " boards");
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        TModuleImage module = TestModule(c.module);
        std::size_t fds = OpenFdCount();
        TModuleRunResult result =
            RunModule(module, NumberedBoards(c.boards), Info(dir / "CALL.LOG"));
        EXPECT_EQ(OpenFdCount(), fds);
        EXPECT_EQ(result.Failed, c.failed);
        EXPECT_EQ(result.Stop, TModuleStop::None);
        EXPECT_EQ(result.OutputPath, dir / "CALL.LOG");
        std::vector<int> indexes;
        for (const std::string& block : Blocks(ReadFile(dir / "CALL.LOG")))
            indexes.push_back(IndexOf(block));
        EXPECT_EQ(indexes, c.indexes);
    }
}

// Index is 16-bit: rather than wrap round to -1 (the finishing call's mark)
// it stays at 32767 for boards past that many.
TEST(RunModule, IndexStaysAt32767PastThatManyBoards) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("record");
    TModuleRunResult result = RunModule(module, NumberedBoards(32770), Info(dir / "CALL.LOG"));
    EXPECT_FALSE(result.Failed);
    std::vector<std::string> blocks = Blocks(ReadFile(dir / "CALL.LOG"));
    ASSERT_EQ(blocks.size(), 32771u);
    std::vector<int> tail;
    for (std::size_t i = 32765; i < blocks.size(); ++i) tail.push_back(IndexOf(blocks[i]));
    EXPECT_EQ(tail, (std::vector<int>{32765, 32766, 32767, 32767, 32767, -1}));
    EXPECT_EQ(blocks[32769].substr(2, 31), "\x1e"s + FixWidth("Board 32769", 30));
}

TEST(RunModule, FillsTheCallBlockByteForByte) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("record");
    TDiallingInfoRec info = Info(dir / "CALL.LOG");
    info.BaudIndex = 7;
    info.Protocol = 0;
    info.DiallingCode = "011";
    auto boards = Boards({{"Alpha BBS", "(011)555-1234"},
                          {"The \"Quoted\" Board", "(012)555-9999"},
                          {"A name thirty characters long.", "1-800-555-12345X"}});
    TModuleRunResult result = RunModule(module, boards, info);
    EXPECT_FALSE(result.Failed);

    const std::string expected[] = {
        "\x00\x00"s
        "\x1e"
        "Alpha BBS                     "
        "\x10"
        "     555-1234   "
        "X\x07",
        "\x01\x00"s
        "\x1e"
        "The \"Quoted\" Board            "
        "\x10"
        "(012)555-9999   "
        "X\x07",
        "\x02\x00"s
        "\x1e"
        "A name thirty characters long."
        "\x10"
        "1-800-555-12345X"
        "X\x07",
        // The finishing call keeps the last board's fields.
        "\xff\xff"s
        "\x1e"
        "A name thirty characters long."
        "\x10"
        "1-800-555-12345X"
        "X\x07",
    };
    std::vector<std::string> blocks = Blocks(ReadFile(dir / "CALL.LOG"));
    ASSERT_EQ(blocks.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(blocks[i], expected[i]) << "call " << i;
}

TEST(RunModule, ProtocolLettersAndSpeedIndexes) {
    const std::pair<int16_t, char> letters[] = {{0, 'X'}, {1, 'Y'}, {2, 'Z'}};
    for (auto [protocol, letter] : letters) {
        for (int16_t baud : {0, 4, 8}) {
            TempDir dir;
            ASSERT_TRUE(dir.Ok());
            TModuleImage module = TestModule("record");
            TDiallingInfoRec info = Info(dir / "CALL.LOG");
            info.Protocol = protocol;
            info.BaudIndex = baud;
            RunModule(module, NumberedBoards(1), info);
            std::string log = ReadFile(dir / "CALL.LOG");
            ASSERT_EQ(log.size(), 2 * kModuleCallRecSize);
            EXPECT_EQ(log[50], letter);
            EXPECT_EQ(log[51], static_cast<char>(baud));
        }
    }
}

// The path typed by the user goes into the loaded copy of the module, never
// into its file; a 64-character path loses its last character.
TEST(RunModule, StoresTheTypedPathInTheLoadedImageOnly) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string onDisk = ReadFile(TEST_MODULE_DIR "record.bin");
    TModuleImage module = TestModule("record");
    ASSERT_LT(dir.Path().size(), 63u) << "TMPDIR is too long for a module's output path";
    std::string typed = dir.Path() + std::string(63 - dir.Path().size(), 'a') + "Z";
    ASSERT_EQ(typed.size(), 64u);

    TModuleRunResult result = RunModule(module, NumberedBoards(2), Info(typed));
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(result.OutputPath, typed.substr(0, 63));
    EXPECT_EQ(module.OutputPath(), typed.substr(0, 63));
    EXPECT_EQ(ReadFile(typed.substr(0, 63)).size(), 3 * kModuleCallRecSize);
    EXPECT_FALSE(Exists(typed));
    EXPECT_EQ(ReadFile(TEST_MODULE_DIR "record.bin"), onDisk);
}

TEST(RunModule, TypedPathBytesBeyondAsciiReachTheFileSystemAsUtf8) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("record");
    TModuleRunResult result = RunModule(module, NumberedBoards(1), Info(dir / "CAF\x82 \xE1.LOG"));
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(result.OutputPath, dir / "CAF\x82 \xE1.LOG");
    EXPECT_EQ(ReadFile(dir / "CAF\xC3\xA9 \xC3\x9F.LOG").size(), 2 * kModuleCallRecSize);
}

// The conversion behind it, for the bytes that run does not reach: ASCII stays
// as it is (control bytes and backslashes too), box drawing takes three UTF-8
// bytes, and 0xFF is the no-break space rather than a blank.
TEST(HostPath, AsciiStaysAndTheUpperHalfBecomesUtf8) {
    const struct {
        std::string cp437, host;
    } cases[] = {
        {"a\\b\x01\x1F\x7F", "a\\b\x01\x1F\x7F"},
        {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // ╔═╗
        {"\x9F\xE6", "\xC6\x92\xC2\xB5"},                          // ƒµ
        {"\xFF", "\xC2\xA0"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HostPathFromCp437(c.cp437), c.host) << c.cp437;
}

// What the probe module logs for each of its steps: AX and the carry flag.
struct Step {
    uint16_t ax;
    bool carry;
};

TEST(ModuleHost, DosServicesAndTheSandboxAnswerAsDosWould) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteFile(dir / "OUT.TXT", "old contents");
    WriteFile(dir / "OUT.TXU", "secret");
    TModuleImage module = TestModule("probe");
    std::size_t fds = OpenFdCount();
    TModuleRunResult result = RunModule(module, NumberedBoards(1), Info(dir / "OUT.TXT"));
    EXPECT_EQ(OpenFdCount(), fds);  // the fifteen handles it left open are closed
    EXPECT_FALSE(result.Failed);

    const Step expected[] = {
        {7, false},   // 0: DS = ES = the block's segment, 4 KiB of stack
        {5, true},    // 1: create another name
        {5, true},    // 2: open another name for writing
        {5, true},    // 3: read a file it did not create
        {5, true},    // 4: the output path in another letter case
        {5, true},    // 5: the output path with a byte more
        {5, true},    // 6: the output path less its last byte
        {5, false},   // 7: read the file that stood at the output path: handle 5
        {6, false},   // 8: the same, read/write: handle 6
        {7, false},   // 9: open it for writing only: handle 7
        {5, true},    // 10: read through a write-only handle
        {0, false},   // 11: close
        {7, false},   // 12: create the output path: handle 7 again
        {5, false},   // 13: write "hello"
        {8, false},   // 14: open what it created, for reading: handle 8
        {5, false},   // 15: read it back: 5 bytes
        {5, true},    // 16: write through a read-only handle
        {2, false},   // 17: seek to 2
        {0, false},   // 18: a write of 0 bytes cuts the file there
        {2, false},   // 19: seek to the end: the file is 2 bytes long
        {1, true},    // 20: seek origin 3
        {0, false},   // 21: close handle 6
        {6, true},    // 22: close it again
        {1, true},    // 23: a service not offered
        {5, false},   // 24: DOS version 5.0
        {6, true},    // 25: read standard input
        {6, true},    // 26: write standard output
        {12, true},   // 27: open with access code 3
        {12, false},  // 28: opens granted while handles 5 to 7 stay open
        {4, true},    // 29: then too many open files
    };
    std::string file = ReadFile(dir / "OUT.TXT");
    ASSERT_EQ(file.size(), 2u + 120u + 16u);
    EXPECT_EQ(file.substr(0, 2), "he");
    std::string log = file.substr(2, 120);
    std::size_t steps = std::size(expected);
    for (std::size_t i = 0; i < steps; ++i) {
        uint16_t ax = static_cast<uint8_t>(log[3 * i]) | static_cast<uint8_t>(log[3 * i + 1]) << 8;
        EXPECT_EQ(ax, expected[i].ax) << "step " << i;
        EXPECT_EQ(log[3 * i + 2], expected[i].carry ? 1 : 0) << "step " << i;
    }
    EXPECT_EQ(log.substr(3 * steps), std::string(120 - 3 * steps, '\0'));
    EXPECT_EQ(file.substr(122), "hello"s + std::string(11, '\0'));

    EXPECT_EQ(ReadFile(dir / "OUT.TXU"), "secret");
    EXPECT_FALSE(Exists(dir / "OUT.TXt"));
    EXPECT_FALSE(Exists(dir / "OUT.TXTX"));
    EXPECT_FALSE(Exists(dir / "OUT.TX"));
}

struct HostileCase {
    const char* module;
    TModuleStop stop;
    uint8_t interrupt;
    std::size_t written = 0;  // the size its output file must reach
};

TEST(ModuleHost, SurvivesHostileModules) {
    const HostileCase cases[] = {
        {"loop", TModuleStop::NoReturn, 0},
        {"divide", TModuleStop::Interrupt, 0},
        {"video", TModuleStop::Interrupt, 0x10},
        {"badop", TModuleStop::Interrupt, 6},
        {"terminate", TModuleStop::Terminated, 0},
        {"flood", TModuleStop::Quota, 0, (64u << 20) - 65534},
        {"far", TModuleStop::EmulatorError, 0},
        {"chatter", TModuleStop::ServiceLimit, 0},
        {"reread", TModuleStop::Quota, 0, 65535},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.module);
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        TModuleImage module = TestModule(c.module);
        std::size_t fds = OpenFdCount();
        auto start = std::chrono::steady_clock::now();
        TModuleRunResult result = RunModule(module, NumberedBoards(3), Info(dir / "OUT.TXT"));
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 10.0);
        EXPECT_TRUE(result.Failed);
        EXPECT_EQ(result.Stop, c.stop);
        EXPECT_EQ(OpenFdCount(), fds);
        if (c.stop == TModuleStop::Interrupt) {
            TModuleImage again = TestModule(c.module);
            again.StoreOutputPath(dir / "OUT.TXT");
            TModuleHost host(again);
            EXPECT_EQ(host.Call({}), 1);
            EXPECT_EQ(host.StopInterrupt(), c.interrupt);
        }
        EXPECT_TRUE(Exists(dir / "OUT.TXT"));  // created before misbehaving
        std::size_t size = std::filesystem::file_size(dir / "OUT.TXT");
        EXPECT_LE(size, 64u << 20);
        EXPECT_GE(size, c.written);
    }
}

TEST(ModuleHost, AStoppedModuleIsNeverEnteredAgain) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("divide");
    module.StoreOutputPath(dir / "OUT.TXT");
    TModuleHost host(module);
    TModuleCallRec rec;
    EXPECT_EQ(host.Call(rec), 1);
    EXPECT_EQ(host.Stop(), TModuleStop::Interrupt);
    EXPECT_EQ(host.StopInterrupt(), 0);
    EXPECT_EQ(host.OpenFiles(), 0u);
    // Entering it again would divide again; a stopped module just answers 1.
    EXPECT_EQ(host.Call(rec), 1);
    EXPECT_EQ(host.Stop(), TModuleStop::Interrupt);
}

TEST(ModuleHost, KeepsFilesOpenBetweenCallsAndClosesThemAtTheEnd) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    TModuleImage module = TestModule("record");
    module.StoreOutputPath(dir / "CALL.LOG");
    std::size_t fds = OpenFdCount();
    {
        TModuleHost host(module);
        TModuleCallRec rec;
        EXPECT_EQ(host.Call(rec), 0);
        EXPECT_EQ(host.OpenFiles(), 1u);
        rec.Index = 1;
        EXPECT_EQ(host.Call(rec), 0);
        EXPECT_EQ(host.OpenFiles(), 1u);
        EXPECT_EQ(ReadFile(dir / "CALL.LOG").size(), 2 * kModuleCallRecSize);
    }
    EXPECT_EQ(OpenFdCount(), fds);
}

TEST(ModuleHost, RefusesOutputPathsThatAreNotPlainFiles) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteFile(dir / "target.txt", "keep");
    ASSERT_EQ(symlink((dir / "target.txt").c_str(), (dir / "link.txt").c_str()), 0);
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    for (const std::string& path :
         {dir / "link.txt", dir / "folder", dir / "fifo", dir / "missing/OUT.TXT"}) {
        SCOPED_TRACE(path);
        TModuleImage module = TestModule("record");
        std::size_t fds = OpenFdCount();
        TModuleRunResult result = RunModule(module, NumberedBoards(2), Info(path));
        EXPECT_TRUE(result.Failed);
        EXPECT_EQ(result.Stop, TModuleStop::None);  // refused, not stopped: the module gave up
        EXPECT_EQ(OpenFdCount(), fds);
    }
    EXPECT_EQ(ReadFile(dir / "target.txt"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_FALSE(Exists(dir / "missing"));
}

}  // namespace
