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
    TExportFormat command;
    const char* file;
};

void PrintTo(const Format& c, std::ostream* os) {
    *os << c.file;
}

const Format kFormats[] = {
    {TExportFormat::Ascii, "VANO-ASC.TXT"},
    {TExportFormat::Csv, "VANO-ASC.CSV"},
    {TExportFormat::Bluewave, "VANO-NAM.BW"},
    {TExportFormat::Ansi, "VANO-ANS.ANS"},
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

// The format's writer for one run, recording the calls the run makes and
// handing each on.
class TRecording : public TBoardWriter {
  public:
    TRecording(TExportFormat command, const TIssue& issue) : inner_(MakeBoardWriter(command, issue)) {}
    void Start() override { inner_->Start(); }
    void Write(std::ptrdiff_t index, const TBbsRecord& board) override {
        calls.push_back(index);
        if (beforeCall) beforeCall(index);
        inner_->Write(index, board);
    }
    void Finish() override {
        calls.push_back(kFinish);
        if (beforeCall) beforeCall(kFinish);
        inner_->Finish();
    }
    // Where calls records the finishing call.
    static constexpr std::ptrdiff_t kFinish = -1;
    bool Failed() const override { return inner_->Failed(); }
    void Stop() override { inner_->Stop(); }
    TExportOutcome Outcome() const override { return inner_->Outcome(); }

    std::vector<std::ptrdiff_t> calls;
    std::function<void(std::ptrdiff_t)> beforeCall;

  private:
    std::unique_ptr<TBoardWriter> inner_;
};

class EveryFormat : public ExportTest, public ::testing::WithParamInterface<Format> {};

TEST_P(EveryFormat, FullDiskIsReportedAsNotCreated) {
    const Format& f = GetParam();
    fs::create_symlink("/dev/full", work_ / f.file);

    // A short list fails when the buffer is written at the end of the run.
    std::optional<TExportOutcome> outcome = Export(f.command, ManyBoards(3));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Failed);
    EXPECT_EQ(outcome->FileName, f.file);
    EXPECT_EQ(OutcomeText(*outcome), std::string(f.file) + " could not be created");

    // A long list fails part-way: the run stops handing out boards, and the
    // finishing call is still made.
    const int n = 50000;
    const TBoardList many = ManyBoards(n);
    TRecording writer(f.command, issue_);
    EXPECT_TRUE(ForEachBoard(writer, many).Failed());
    ASSERT_GE(writer.calls.size(), 2u);
    EXPECT_LT(writer.calls.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(writer.calls.back(), TRecording::kFinish);

    // The next export, which can write, is a run of its own.
    fs::remove(work_ / f.file);
    outcome = Export(f.command, ManyBoards(3));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(OutcomeText(*outcome), std::string(f.file) + " was created");
    EXPECT_TRUE(fs::is_regular_file(work_ / f.file));
}

TEST_P(EveryFormat, FileThatCannotBeCreated) {
    const Format& f = GetParam();
    // Neither root nor anyone else can open a directory for writing.
    fs::create_directory(work_ / f.file);
    const std::optional<TExportOutcome> outcome = Export(f.command, ManyBoards(2));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->Failed());
    EXPECT_EQ(OutcomeText(*outcome), std::string(f.file) + " could not be created");
    EXPECT_TRUE(fs::is_directory(work_ / f.file));
    EXPECT_TRUE(fs::is_empty(work_ / f.file));
}

TEST_P(EveryFormat, WorkingDirectoryRemoved) {
    const Format& f = GetParam();
    const fs::path gone = work_ / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    const std::optional<TExportOutcome> outcome = Export(f.command, ManyBoards(2));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->Failed());
    EXPECT_EQ(outcome->FileName, f.file);
}

TEST_P(EveryFormat, EmptyListCreatesNothing) {
    const Format& f = GetParam();
    const TBoardList none;
    std::optional<TExportOutcome> outcome = Export(f.command, none);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Nothing);
    EXPECT_EQ(outcome->FileName, f.file);
    EXPECT_TRUE(fs::is_empty(work_));

    // An earlier export's file is left exactly as it was, whether the empty
    // list comes through ExportList or the writer is finished without a run.
    std::ofstream(work_ / f.file, std::ios::binary) << "earlier";
    outcome = Export(f.command, none);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Nothing);
    EXPECT_FALSE(ForEachBoard(*MakeBoardWriter(f.command, issue_), none).Failed());
    const std::unique_ptr<TBoardWriter> unused = MakeBoardWriter(f.command, issue_);
    unused->Finish();
    EXPECT_FALSE(unused->Failed());
    EXPECT_EQ(Out(f.file), "earlier");

    // The next run with boards writes.
    outcome = Export(f.command, ManyBoards(1));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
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

// The progress function of the run in the child, and what happens before each
// call of its writer; a case's setup may set them.
TExportProgress childProgress;
std::function<void(std::ptrdiff_t)> childBeforeCall;

// Runs an export of the list in a child process after setup, and returns how
// the child ended; the child's exit code tells whether the run was stopped
// (2), failed (1) or neither (0).
int ExportInChild(const Format& f, const TIssue& issue, const TBoardList& list,
                  const std::function<void()>& setup) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // as the program does: a write fails with EFBIG
        childProgress = nullptr;
        childBeforeCall = nullptr;
        setup();
        TRecording writer(f.command, issue);
        writer.beforeCall = childBeforeCall;
        const TExportOutcome outcome = ForEachBoard(writer, list, childProgress);
        _exit(outcome.End == TExportEnd::Stopped ? 2 : outcome.Failed() ? 1 : 0);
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
         childBeforeCall = [](std::ptrdiff_t index) {
             if (index == kCutAt) raise(SIGKILL);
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
    const std::optional<TExportOutcome> first = Export(f.command, many);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->End, TExportEnd::Written);
    const std::string whole = Out(f.file);
    ASSERT_GT(whole.size(), 3 * kSizeLimit);
    const TBoardList fewer = ManyBoards(40000);

    for (const Interruption& c : kInterruptions) {
        SCOPED_TRACE(c.what);
        if (c.fifo) {
            fs::remove(work_ / f.file);
            ASSERT_EQ(mkfifo((work_ / f.file).c_str(), 0644), 0);
        }
        const int status = ExportInChild(f, issue_, fewer, c.setup);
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
    const std::optional<TExportOutcome> outcome = Export(f.command, ManyBoards(3));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->Failed());
    EXPECT_EQ(OutcomeText(*outcome), std::string(f.file) + " could not be created");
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
    std::optional<TExportOutcome> outcome =
        Export(f.command, ManyBoards(5000), {.Target = {}, .Progress = stopAt(1000)});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Stopped);
    EXPECT_EQ(OutcomeText(*outcome), std::string("Export stopped: ") + f.file + " unchanged");
    EXPECT_EQ(Out(f.file), "earlier");
    EXPECT_EQ(Others(work_, f.file), std::vector<std::string>{});
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), 0u);
    EXPECT_GE(heard.back(), 1000u);
    EXPECT_LT(heard.back(), 5000u);

    // Stopped before the first board: no file is begun.
    heard.clear();
    outcome = Export(f.command, ManyBoards(5), {.Target = {}, .Progress = stopAt(0)});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Stopped);
    EXPECT_EQ(heard, std::vector<std::size_t>{0});
    EXPECT_EQ(Out(f.file), "earlier");

    // A run the function lets finish writes the file and clears the mark.
    heard.clear();
    outcome = Export(f.command, ManyBoards(600), {.Target = {}, .Progress = stopAt(1000)});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(heard, (std::vector<std::size_t>{0, 256, 512}));
    EXPECT_NE(Out(f.file), "earlier");
    EXPECT_EQ(OutcomeText(*outcome), std::string(f.file) + " was created");
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(kFormats), FormatName);

TEST_F(ExportTest, TheModuleFormatWithoutAModuleExporterWritesNothing) {
    const TBoardList list = ManyBoards(2);
    // No module exporter handed in: it behaves as when no module exists.
    EXPECT_FALSE(Export(TExportFormat::Module, list));
    EXPECT_FALSE(Export(TExportFormat::Module, TBoardList{}));
    EXPECT_FALSE(MakeBoardWriter(TExportFormat::Module, issue_));
    EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace
}  // namespace exporttest
