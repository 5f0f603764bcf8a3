// Failures that must reach the user, the empty list, and the commands that
// write nothing.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export_fixture.h"
#include "model/commands.h"

namespace exporttest {
namespace {

struct Format {
    uint16_t command;
    const char* file;
    TExportWriter writer;
};

void PrintTo(const Format& c, std::ostream* os) {
    *os << c.file;
}

const Format kFormats[] = {
    {cmExportAscii, "VANO-ASC.TXT", AsciiWriter},
    {cmExportCsv, "VANO-ASC.CSV", CsvWriter},
    {cmExportBluewave, "VANO-NAM.BW", BluewaveWriter},
    {cmExportAnsi, "VANO-ANS.ANS", AnsiWriter},
};

std::string FormatName(const ::testing::TestParamInfo<Format>& info) {
    std::string s = info.param.file;
    for (char& c : s) {
        if (c == '.' || c == '-') c = '_';
    }
    return s;
}

// Boards that give every format a line each, with distinct sysops so that the
// name list writes them all.
TBoardList ManyBoards(int n) {
    std::vector<Board> boards;
    for (int i = 0; i < n; ++i) {
        Board b{"Board " + std::to_string(i), "011-555-" + std::to_string(i), "011",
                "Sysop " + std::to_string(i)};
        b.fido = "5:7106/" + std::to_string(i % 1000);
        boards.push_back(b);
    }
    return MakeList(boards);
}

// Records the calls a run makes, handing each on to the writer under test.
TExportWriter target = nullptr;
std::vector<std::ptrdiff_t> calls;
void Recording(std::ptrdiff_t index, const TBbsRecord* board) {
    calls.push_back(index);
    target(index, board);
}

class EveryFormat : public ExportTest, public ::testing::WithParamInterface<Format> {};

TEST_P(EveryFormat, FullDiskIsReportedAsNotCreated) {
    const Format& f = GetParam();
    fs::create_symlink("/dev/full", work_ / f.file);

    // A short list fails when the buffer is written at the end of the run.
    ASSERT_TRUE(ExportList(f.command, ManyBoards(3)));
    EXPECT_TRUE(ExportFailed);
    EXPECT_FALSE(ExportNothing);
    EXPECT_EQ(ExportFileName, f.file);
    EXPECT_EQ(ExportOutcome(), std::string(f.file) + " could not be created");

    // A long list fails part-way: the run stops handing out boards, and the
    // finishing call is still made.
    const int n = 50000;
    const TBoardList many = ManyBoards(n);
    target = f.writer;
    calls.clear();
    ForEachBoard(Recording, many);
    EXPECT_TRUE(ExportFailed);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_LT(calls.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(calls.back(), -1);

    // The next export that can write clears the failure.
    fs::remove(work_ / f.file);
    ASSERT_TRUE(ExportList(f.command, ManyBoards(3)));
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(ExportOutcome(), std::string(f.file) + " was created");
    EXPECT_TRUE(fs::is_regular_file(work_ / f.file));
}

TEST_P(EveryFormat, FileThatCannotBeCreated) {
    const Format& f = GetParam();
    // Neither root nor anyone else can open a directory for writing.
    fs::create_directory(work_ / f.file);
    ASSERT_TRUE(ExportList(f.command, ManyBoards(2)));
    EXPECT_TRUE(ExportFailed);
    EXPECT_EQ(ExportOutcome(), std::string(f.file) + " could not be created");
    EXPECT_TRUE(fs::is_directory(work_ / f.file));
    EXPECT_TRUE(fs::is_empty(work_ / f.file));
}

TEST_P(EveryFormat, WorkingDirectoryRemoved) {
    const Format& f = GetParam();
    const fs::path gone = work_ / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    ASSERT_TRUE(ExportList(f.command, ManyBoards(2)));
    EXPECT_TRUE(ExportFailed);
    EXPECT_EQ(ExportFileName, f.file);
}

TEST_P(EveryFormat, EmptyListCreatesNothing) {
    const Format& f = GetParam();
    const TBoardList none;
    ASSERT_TRUE(ExportList(f.command, none));
    EXPECT_TRUE(ExportNothing);
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(ExportFileName, f.file);
    EXPECT_TRUE(fs::is_empty(work_));

    // An earlier export's file is left exactly as it was, whether the empty
    // list comes through ExportList or the writer is finished without a run.
    std::ofstream(work_ / f.file, std::ios::binary) << "earlier";
    ASSERT_TRUE(ExportList(f.command, none));
    ForEachBoard(f.writer, none);
    EXPECT_FALSE(ExportFailed);
    f.writer(-1, nullptr);
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(Out(f.file), "earlier");

    // The next run with boards clears the notice.
    ASSERT_TRUE(ExportList(f.command, ManyBoards(1)));
    EXPECT_FALSE(ExportNothing);
    EXPECT_NE(Out(f.file), "earlier");
}

// A write that fails part-way through the file: a file size limit lets the
// first bytes through and refuses the rest. It runs in a child process so
// that the limit cannot reach anything else.
TEST_P(EveryFormat, WriteFailingPartWayKeepsWhatWasWritten) {
    const Format& f = GetParam();
    const int n = 50000;
    const TBoardList many = ManyBoards(n);
    ASSERT_TRUE(ExportList(f.command, many));
    ASSERT_FALSE(ExportFailed);
    const std::string whole = Out(f.file);
    const std::size_t limit = 100000;
    ASSERT_GT(whole.size(), 3 * limit);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(10);
        target = f.writer;
        calls.clear();
        ForEachBoard(Recording, many);
        if (!ExportFailed) _exit(11);
        if (calls.size() >= static_cast<std::size_t>(n) + 1 || calls.back() != -1) _exit(12);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setrlimit, 11 not failed, 12 run not stopped";
    const std::string partial = Out(f.file);
    EXPECT_EQ(partial.size(), limit);
    EXPECT_EQ(partial, whole.substr(0, partial.size()));
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(kFormats), FormatName);

TEST_F(ExportTest, CommandsWithoutBuiltInWriterWriteNothing) {
    const TBoardList list = ManyBoards(2);
    ExportFailed = false;
    ExportFileName = "before";
    // The module export is not there yet: it behaves as when no module exists.
    for (uint16_t command : {cmExportOther, uint16_t{1105}, uint16_t{0}, cmAreas}) {
        EXPECT_FALSE(ExportList(command, list)) << command;
        EXPECT_FALSE(ExportNothing);
        EXPECT_FALSE(ExportList(command, TBoardList{})) << command;
        EXPECT_FALSE(ExportNothing);
    }
    EXPECT_TRUE(fs::is_empty(work_));
    EXPECT_EQ(ExportFileName, "before");
}

}  // namespace
}  // namespace exporttest
