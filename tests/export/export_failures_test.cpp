// Failures that must reach the user, the empty list, and the commands that
// write nothing.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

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

// Files in the working directory other than the export's own: a temporary
// file left behind would show here.
std::vector<std::string> Others(const fs::path& dir, const std::string& own) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != own) names.push_back(e.path().filename().string());
    return names;
}

// The progress function of the run in the child; a case's setup may set it.
TExportProgress childProgress;

// Runs an export of the list in a child process after setup, and returns how
// the child ended; the child's exit code tells whether the run was stopped
// (2), failed (1) or neither (0).
int ExportInChild(const Format& f, const TBoardList& list, const std::function<void()>& setup) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // as the program does: a write fails with EFBIG
        target = f.writer;
        calls.clear();
        childProgress = nullptr;
        setup();
        ForEachBoard(Recording, list, childProgress);
        _exit(ExportStopped ? 2 : ExportFailed ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// How an interrupted run ends.
enum class Ends { Failed, Stopped, Killed };

struct Interruption {
    const char* what;
    Ends ends;
    // A FIFO takes the earlier file's place before the run, and must be
    // left as it is.
    bool fifo;
    // Run in the child before the export.
    std::function<void()> setup;
};

constexpr rlim_t kSizeLimit = 100000;
constexpr std::ptrdiff_t kCutAt = 30000;

const Interruption kInterruptions[] = {
    {"a file-size limit lets the first bytes through and refuses the rest", Ends::Failed, false,
     [] {
         struct rlimit rl = {kSizeLimit, kSizeLimit};
         if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(10);
     }},
    {"the program is killed part-way", Ends::Killed, false,
     [] {
         static TExportWriter inner;
         inner = target;
         target = [](std::ptrdiff_t index, const TBbsRecord* board) {
             if (index == kCutAt) raise(SIGKILL);
             inner(index, board);
         };
     }},
    {"the user stops it part-way", Ends::Stopped, false,
     [] {
         childProgress = [](std::size_t done) { return done < static_cast<std::size_t>(kCutAt); };
     }},
    // It would block the open until a reader came: it is refused at once.
    {"a FIFO at the name", Ends::Failed, true, [] { alarm(5); }},
};

// Runs that end without a whole new file: whatever was at the name stays as
// it was, and no temporary file is left behind (but by a killed run, which
// cannot clean up).
TEST_P(EveryFormat, AnInterruptedExportLeavesWhatWasAtTheName) {
    const Format& f = GetParam();
    const TBoardList many = ManyBoards(50000);
    ASSERT_TRUE(ExportList(f.command, many));
    ASSERT_FALSE(ExportFailed);
    const std::string whole = Out(f.file);
    ASSERT_GT(whole.size(), 3 * kSizeLimit);
    const TBoardList fewer = ManyBoards(40000);

    for (const Interruption& c : kInterruptions) {
        SCOPED_TRACE(c.what);
        if (c.fifo) {
            fs::remove(work_ / f.file);
            ASSERT_EQ(mkfifo((work_ / f.file).c_str(), 0644), 0);
        }
        const int status = ExportInChild(f, fewer, c.setup);
        switch (c.ends) {
            case Ends::Failed:
                ASSERT_TRUE(WIFEXITED(status)) << "the export blocked or crashed";
                EXPECT_EQ(WEXITSTATUS(status), 1)
                    << "10: setrlimit failed; 0: the export did not fail";
                break;
            case Ends::Stopped:
                ASSERT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), 2) << "the export was not stopped";
                break;
            case Ends::Killed:
                ASSERT_TRUE(WIFSIGNALED(status));
                EXPECT_EQ(WTERMSIG(status), SIGKILL);
                break;
        }
        if (c.fifo) {
            EXPECT_TRUE(fs::is_fifo(work_ / f.file));
        } else {
            EXPECT_EQ(Out(f.file), whole);
        }
        const std::vector<std::string> others = Others(work_, f.file);
        if (c.ends == Ends::Killed) {
            // The cut file lies under a hidden temporary name.
            ASSERT_EQ(others.size(), 1u);
            EXPECT_EQ(others[0].rfind(std::string(".") + f.file + ".", 0), 0u) << others[0];
            fs::remove(work_ / others[0]);
        } else {
            EXPECT_EQ(others, std::vector<std::string>{});
        }
    }
}

// A socket at the name holds no file: it is refused and left as it is.
TEST_P(EveryFormat, ASocketAtTheNameIsNotCreated) {
    const Format& f = GetParam();
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (work_ / f.file).string();
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(ExportList(f.command, ManyBoards(3)));
    EXPECT_TRUE(ExportFailed);
    EXPECT_EQ(ExportOutcome(), std::string(f.file) + " could not be created");
    EXPECT_TRUE(fs::is_socket(work_ / f.file));
    close(sock);
}

// Stopped through the progress function: the outcome says so, the file at
// the name is the earlier one, and the function heard of the boards as they
// went.
TEST_P(EveryFormat, AStoppedExportKeepsTheEarlierFileAndSaysSo) {
    const Format& f = GetParam();
    std::ofstream(work_ / f.file, std::ios::binary) << "earlier";
    std::vector<std::size_t> heard;
    const auto stopAt = [&heard](std::size_t at) {
        return [&heard, at](std::size_t done) {
            heard.push_back(done);
            return done < at;
        };
    };
    ASSERT_TRUE(ExportList(f.command, ManyBoards(5000), stopAt(1000)));
    EXPECT_TRUE(ExportStopped);
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(ExportOutcome(), std::string("Export stopped: ") + f.file + " unchanged");
    EXPECT_EQ(Out(f.file), "earlier");
    EXPECT_EQ(Others(work_, f.file), std::vector<std::string>{});
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), 0u);
    EXPECT_GE(heard.back(), 1000u);
    EXPECT_LT(heard.back(), 5000u);

    // Stopped before the first board: no file is begun.
    heard.clear();
    ASSERT_TRUE(ExportList(f.command, ManyBoards(5), stopAt(0)));
    EXPECT_TRUE(ExportStopped);
    EXPECT_EQ(heard, std::vector<std::size_t>{0});
    EXPECT_EQ(Out(f.file), "earlier");

    // A run the function lets finish writes the file and clears the mark.
    heard.clear();
    ASSERT_TRUE(ExportList(f.command, ManyBoards(600), stopAt(1000)));
    EXPECT_FALSE(ExportStopped);
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(heard, (std::vector<std::size_t>{0, 256, 512}));
    EXPECT_NE(Out(f.file), "earlier");
    EXPECT_EQ(ExportOutcome(), std::string(f.file) + " was created");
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
