// Every route by which a file the user names is written: the exports from the
// screen and the shell, the special export and a module's output. None of
// them changes a file of the issue or a module; a failed or stopped run
// leaves the earlier file whole or says that it is incomplete; no temporary
// file stays behind.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "export/export.h"
#include "export/module/guarded_run.h"
#include "model/commands.h"
#include "app/special/special_export_ui.h"
#include "special/special_list.h"
#include "support/test_support.h"

#ifndef BBSVIEW_BIN_DIR
#error "BBSVIEW_BIN_DIR must name the folder of the built program and sample issue"
#endif
#ifndef BBSVIEW_MODULE_DIR
#error "BBSVIEW_MODULE_DIR must name the folder of the shipped modules"
#endif
#ifndef TEST_MODULE_DIR
#error "TEST_MODULE_DIR must name the folder of the assembled test modules"
#endif

namespace fs = std::filesystem;
using bbstest::ReadFile;
using bbstest::WriteFile;

namespace {

constexpr uid_t kNobody = 65534;

using TRun = bbstest::ProgramRun;

// Runs the built program in cwd, with what the child does first and what the
// test does while it runs.
TRun RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                const std::function<void()>& child = {},
                const std::function<void(pid_t)>& whileRunning = {}) {
    bbstest::ProgramOptions options;
    options.inChild = child;
    options.whileRunning = whileRunning;
    return bbstest::RunProgram(std::string(BBSVIEW_BIN_DIR) + "/bbsview", args, cwd, options);
}

// Becomes a user who is not root, so that permissions hold. Called in a
// child only.
void BecomeNobody() {
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(126);
}

// Runs fn in a child as another user than root; what it returns comes back.
std::string InChildAsNobody(const std::function<std::string()>& fn) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        BecomeNobody();
        const std::string said = fn();
        (void)!::write(ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buf[512];
    ssize_t n;
    while ((n = ::read(ends[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return said;
}

// Names, bytes and modes of a folder's entries (links as links).
using Entries = std::map<std::string, std::string>;
Entries Snapshot(const fs::path& dir) {
    Entries entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode))
            what += "-> " + fs::read_symlink(entry.path()).string();
        else if (S_ISREG(st.st_mode))
            what += ReadFile(entry.path());
        entries[entry.path().filename()] = what;
    }
    return entries;
}

// Hidden temporary files in a folder.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name.size() > 1 && name[0] == '.') names.push_back(name);
    }
    return names;
}

// The sample issue under a folder name with a byte past ASCII and its files
// in capitals, as copied from DOS media, with a module of its own; the work
// folder beside it is the current folder of every run.
class OutputRoutes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ok());
        fs::create_directories(issue_);
        fs::create_directories(work_);
        for (const char* name :
             {"areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt", "special.inx", "special.txt"}) {
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            fs::copy_file(fs::path(BBSVIEW_BIN_DIR) / name, issue_ / upper);
        }
        fs::copy_file(fs::path(TEST_MODULE_DIR) / "record.bin", issue_ / "DIAL.BIN");
        fs::copy_file(fs::path(TEST_MODULE_DIR) / "record.bin", work_ / "mine.bin");
        // The runs as another user must be able to reach the folders.
        fs::permissions(root_.Path(), fs::perms::all);
        before_ = Snapshot(issue_);
        saved_ = fs::current_path();
        fs::current_path(work_);
        shipped_ = Snapshot(BBSVIEW_MODULE_DIR);
    }
    void TearDown() override {
        fs::current_path(saved_);
        EXPECT_EQ(Snapshot(issue_), before_) << "a file of the issue changed, came or went";
        EXPECT_EQ(Snapshot(BBSVIEW_MODULE_DIR), shipped_) << "an installed module changed";
        EXPECT_EQ(Temporaries(work_), std::vector<std::string>{});
        EXPECT_EQ(Temporaries(issue_), std::vector<std::string>{});
    }

    // A whole-table export of a built-in format from the shell.
    TRun Shell(const std::string& format, const std::string& output) {
        std::vector<std::string> args{"--export", format};
        if (!output.empty()) args.insert(args.end(), {"-o", output});
        args.push_back(issue_);
        return RunProgram(args, work_);
    }
    TRun ShellModule(const std::string& module, const std::string& output) {
        return RunProgram({"--module", module, "-o", output, issue_}, work_);
    }
    // The issue as the program started on it sees it, with the modules
    // installed with the built program.
    TIssue Issue() const {
        return TIssue(issue_.string() + "/", std::string(BBSVIEW_MODULE_DIR) + "/");
    }

    bbstest::TempDir root_;
    const fs::path issue_ = root_ / "Ao\xC3\xBBt-1994";
    const fs::path work_ = root_ / "work";
    Entries before_;
    Entries shipped_;
    fs::path saved_;
};

// One board, as a window's list.
TBoardList OneBoard() {
    TBoardList list;
    list.push_back(std::make_unique<TBbsRecord>());
    list.back()->NAME = "Board";
    return list;
}

// The writers, each with how it tells a refusal and a failure.
enum class Writer { ShellCsv, ScreenCsv, Special, ShellModule, ScreenModule };
const char* Name(Writer w) {
    switch (w) {
        case Writer::ShellCsv:
            return "--export csv";
        case Writer::ScreenCsv:
            return "Export/CSV";
        case Writer::Special:
            return "Export Special";
        case Writer::ShellModule:
            return "--module";
        case Writer::ScreenModule:
            return "Export/Other";
    }
    return "";
}

// A message of the command line without the program's name that begins it;
// a message without the name fails the test.
std::string Unprefixed(const std::string& err) {
    constexpr std::string_view kPrefix = "bbsview: ";
    EXPECT_EQ(err.rfind(kPrefix, 0), 0u) << err;
    return err.rfind(kPrefix, 0) == 0 ? err.substr(kPrefix.size()) : err;
}

// What the user is told, and whether it counts as success.
struct TTold {
    std::string text;
    bool ok = false;
};

TEST_F(OutputRoutes, NoRouteWritesIntoTheIssueAndEveryRefusalIsTold) {
    const std::string issue = issue_.string() + "/";
    fs::create_symlink(issue + "BBS.DBF", work_ / "VANO-ASC.CSV");
    fs::create_symlink("../" + issue_.filename().string() + "/bbs.dbf", work_ / "mine.csv");
    fs::create_symlink("../" + issue_.filename().string() + "/new.bin", work_ / "new.csv");
    ASSERT_EQ(::mkfifo((work_ / "fifo").c_str(), 0644), 0);
    WriteFile(work_ / "locked.txt", "earlier");
    fs::permissions(work_ / "locked.txt", fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
    ASSERT_EQ(::link((issue_ / "BBS.TXT").c_str(), (work_ / "notes.txt").c_str()), 0);

    // Each row: the path the user names ("" is the writer's default), and
    // the text that must follow. Every row leaves the issue as it was.
    const std::string refused = kIssueFileError;
    struct Route {
        const char* what;
        std::string path;
        std::string told;
        std::vector<Writer> writers;
    };
    const std::vector<Writer> named = {Writer::ShellCsv, Writer::Special, Writer::ShellModule,
                                       Writer::ScreenModule};
    const std::vector<Route> routes = {
        {"the table's own name", issue + "BBS.DBF", refused, named},
        {"the table's name in another case beside BBS.DBF", issue + "bbs.dbf", refused, named},
        {"a name the issue does not have yet", issue + "special.txt", refused, named},
        {"a new module in the issue's folder", issue + "new.bin", refused, named},
        {"the folder reached through ..", issue + "../work/../" + issue_.filename().string() +
                                              "/Areas.Dbf",
         refused, named},
        {"a hard link to bbs.txt", "notes.txt", refused, named},
        {"the default name, a link to the table", "", refused,
         {Writer::ShellCsv, Writer::ScreenCsv}},
        {"a dangling link to the table's lower-case name", "mine.csv", refused, named},
        {"a dangling link to a new module", "new.csv", refused, named},
        {"the module being run", "mine.bin", refused, {Writer::ShellModule, Writer::ScreenModule}},
        {"an installed module", std::string(BBSVIEW_MODULE_DIR) + "/dialtxt.bin", refused, named},
        {"a FIFO", "fifo", "fifo could not be created", named},
        {"a write-protected file", "locked.txt", "locked.txt could not be created", named},
    };

    for (const Route& route : routes) {
        for (Writer writer : route.writers) {
            SCOPED_TRACE(std::string(route.what) + ", " + Name(writer));
            const Entries work = Snapshot(work_);
            TTold told;
            const std::string name = route.path.empty() ? kCsvFileName : route.path;
            // A FIFO that blocked an open would hold the test here.
            ::alarm(20);
            switch (writer) {
                case Writer::ShellCsv: {
                    const TRun run = Shell("csv", route.path);
                    told = {Unprefixed(run.err), run.code == 0};
                    EXPECT_EQ(run.code, 1) << run.err;
                    break;
                }
                case Writer::ScreenCsv: {
                    const TBoardList boards = OneBoard();
                    const std::optional<TExportOutcome> outcome = ExportList(TExportFormat::Csv, boards, Issue());
                    ASSERT_TRUE(outcome);
                    told = {OutcomeText(*outcome), !outcome->Failed()};
                    break;
                }
                case Writer::Special: {
                    TSpecialLines lines(1);
                    const TOutputOutcome outcome = WriteSpecialText(name, lines, Issue());
                    told = {SpecialExportText(name, outcome), static_cast<bool>(outcome)};
                    break;
                }
                case Writer::ShellModule: {
                    // For its own file, the module run is the one in the work folder.
                    const TRun run = ShellModule(route.path == "mine.bin" ? "./mine.bin" : "DIAL.BIN",
                                                 route.path);
                    told = {Unprefixed(run.err), run.code == 0};
                    EXPECT_EQ(run.code, 1) << run.err;
                    break;
                }
                case Writer::ScreenModule: {
                    const bool own = route.path == "mine.bin";
                    std::optional<TModuleImage> module =
                        own ? LoadModule(work_.string() + "/", "mine.bin")
                            : LoadModule(issue, "DIAL.BIN");
                    ASSERT_TRUE(module);
                    const TBoardList boards = OneBoard();
                    TDiallingInfoRec info = DefaultDiallingInfo(*module);
                    info.OutputPath = route.path;
                    const TModuleExportOutcome outcome = RunGuardedModule(
                        *module, own ? work_ / "mine.bin" : issue_ / "DIAL.BIN",
                        boards, info, route.path, Issue(),
                        [](std::size_t) { return true; });
                    told = {outcome.Refusal == TOutputRefusal::IssueFile
                                ? refused
                                : route.path + (outcome.Run.Failed || outcome.Refusal !=
                                                                           TOutputRefusal::None
                                                    ? " could not be created"
                                                    : " was created"),
                            !outcome.Run.Failed && outcome.Refusal == TOutputRefusal::None};
                    break;
                }
            }
            ::alarm(0);
            EXPECT_FALSE(told.ok);
            EXPECT_EQ(told.text.substr(0, route.told.size()), route.told) << told.text;
            // What was at the name is as it was (a FIFO, a link, a file).
            EXPECT_EQ(Snapshot(work_), work);
            EXPECT_EQ(Snapshot(issue_), before_);
        }
    }
}

// A name that is a link to a file elsewhere: the file is replaced through the
// link, which stays; the replaced file keeps its mode, and a run that is
// stopped leaves it as it was and says so truthfully.
TEST_F(OutputRoutes, ALinkedTargetIsReplacedWholeOrNotAtAll) {
    bbstest::TempDir elsewhere;
    const std::string small = elsewhere / "small.csv";
    WriteFile(small, "earlier");
    fs::permissions(small, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(small, work_ / "VANO-ASC.CSV");

    const TBoardList boards = OneBoard();
    std::optional<TExportOutcome> outcome =
        ExportList(TExportFormat::Csv, boards, Issue(), {.Target = {}, .Progress = [](std::size_t) { return false; }});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(OutcomeText(*outcome), "Export stopped: VANO-ASC.CSV unchanged");
    EXPECT_EQ(ReadFile(small), "earlier");
    EXPECT_EQ(Temporaries(elsewhere.Path()), std::vector<std::string>{});

    outcome = ExportList(TExportFormat::Csv, boards, Issue());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(OutcomeText(*outcome), "VANO-ASC.CSV was created");
    EXPECT_TRUE(fs::is_symlink(work_ / "VANO-ASC.CSV"));
    EXPECT_NE(ReadFile(small).find("Board"), std::string::npos);
    EXPECT_EQ(fs::status(small).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A name near the system's limit still gets a temporary file beside it.
    const std::string longName = std::string(248, 'n') + ".csv";
    WriteFile(work_ / longName, "earlier");
    TOutputFile out;
    ASSERT_TRUE(out.Open(longName, Issue()));
    EXPECT_FALSE(out.InPlace());
    out.Write("new", 3);
    out.Discard();
    EXPECT_EQ(ReadFile(work_ / longName), "earlier");
}

// Where no temporary file can be made (a folder that takes no new names), the
// file is written in place, and a run that fails or is stopped says the file
// is incomplete instead of unchanged.
TEST_F(OutputRoutes, AFileWrittenInPlaceIsToldIncompleteWhenTheRunFails) {
    const fs::path locked = root_ / "locked";
    fs::create_directories(locked);
    WriteFile(locked / "out.csv", "earlier");
    fs::permissions(locked / "out.csv", fs::perms::all);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string target = (locked / "out.csv").string();

    const std::string stopped = InChildAsNobody([&] {
        TBoardList boards;
        for (int i = 0; i < 1000; ++i) boards.push_back(std::move(OneBoard().front()));
        // Stopped once the file is open and written to.
        const std::optional<TExportOutcome> outcome = ExportList(
            TExportFormat::Csv, boards, Issue(),
            {.Target = target, .Progress = [](std::size_t done) { return done == 0; }});
        return outcome ? OutcomeText(*outcome) : std::string("no outcome");
    });
    EXPECT_EQ(stopped, "Export stopped: " + target + " is incomplete");

    // The shell, past a file-size limit: the old file is already cut.
    WriteFile(locked / "out.csv", std::string(100000, 'x'));
    const TRun run = RunProgram({"--export", "ascii", "-o", target, issue_}, work_, [] {
        struct rlimit rl = {2000, 2000};
        setrlimit(RLIMIT_FSIZE, &rl);
        BecomeNobody();
    });
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "bbsview: " + target + " is incomplete: File too large\n");

    // A module's output there, named through a link, is written in place too.
    fs::create_symlink(target, work_ / "dial.lnk");
    const TRun module = RunProgram({"--module", "./mine.bin", "-o", "dial.lnk", issue_}, work_,
                                   [] { BecomeNobody(); });
    EXPECT_EQ(module.code, 0) << module.err;
    EXPECT_EQ(ReadFile(locked / "out.csv").size() % 52, 0u);
    EXPECT_GT(ReadFile(locked / "out.csv").size(), 52u);
    fs::remove(work_ / "dial.lnk");

    // With a folder that takes the temporary file, the same limit leaves the
    // earlier file whole.
    WriteFile(work_ / "out.txt", "earlier");
    const TRun whole = RunProgram({"--export", "ascii", "-o", "out.txt", issue_}, work_, [] {
        struct rlimit rl = {2000, 2000};
        setrlimit(RLIMIT_FSIZE, &rl);
    });
    EXPECT_EQ(whole.code, 1);
    EXPECT_EQ(whole.err, "bbsview: out.txt could not be created: File too large\n");
    EXPECT_EQ(ReadFile(work_ / "out.txt"), "earlier");
}

// A replaced file keeps its owner and mode; a new one gets the mode a plain
// create gives.
TEST_F(OutputRoutes, AReplacedFileKeepsItsOwnerAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    WriteFile(work_ / "theirs.csv", "earlier");
    ASSERT_EQ(::chown((work_ / "theirs.csv").c_str(), kNobody, kNobody), 0);
    fs::permissions(work_ / "theirs.csv", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
    const TRun run = Shell("csv", "theirs.csv");
    EXPECT_EQ(run.code, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(::stat((work_ / "theirs.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_NE(ReadFile(work_ / "theirs.csv"), "earlier");
}

// New contents do not inherit the setuid and setgid bits of the file they
// replace (cp drops them too); the other bits stay.
TEST_F(OutputRoutes, AReplacedFileLosesItsSetuidAndSetgidBits) {
    for (const mode_t mode : {04755u, 02750u, 06775u, 01644u}) {
        SCOPED_TRACE(mode);
        WriteFile(work_ / "run.csv", "earlier");
        ASSERT_EQ(::chmod((work_ / "run.csv").c_str(), mode), 0);
        const TRun run = Shell("csv", "run.csv");
        EXPECT_EQ(run.code, 0) << run.err;
        struct stat st {};
        ASSERT_EQ(::stat((work_ / "run.csv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode & 01777);
        EXPECT_NE(ReadFile(work_ / "run.csv"), "earlier");
    }
}

// A link among the issue's files that leads nowhere yet: what an export made
// at its end would become that file of the issue, so no route writes there.
TEST_F(OutputRoutes, WhereALinkOfTheIssueLeadsIsProtectedBeforeItExists) {
    bbstest::TempDir elsewhere;
    const std::string end = elsewhere / "lists.inx";
    fs::remove(issue_ / "SPECIAL.INX");
    fs::create_symlink(end, issue_ / "SPECIAL.INX");
    // The link to the link's end, from the work folder.
    fs::create_symlink(end, work_ / "out.csv");
    before_ = Snapshot(issue_);
    for (const std::string& path : {end, std::string("out.csv")}) {
        SCOPED_TRACE(path);
        const TRun csv = Shell("csv", path);
        EXPECT_EQ(csv.code, 1);
        EXPECT_EQ(csv.err, "bbsview: The output path is a file of the list\n");
        const TRun module = ShellModule("DIAL.BIN", path);
        EXPECT_EQ(module.code, 1);
        EXPECT_EQ(module.err, "bbsview: The output path is a file of the list\n");
        TSpecialLines lines(1);
        EXPECT_EQ(WriteSpecialText(path, lines, Issue()).Refusal, TOutputRefusal::IssueFile);
        EXPECT_FALSE(fs::exists(end));
    }
    // Another name in that folder is an ordinary output.
    const TRun other = Shell("csv", elsewhere / "other.csv");
    EXPECT_EQ(other.code, 0) << other.err;
}

// A signal that ends the program mid-export removes the temporary file; the
// earlier file stays. Every signal whose default ends the process does
// (limits and timers among them), not only the ones a user sends.
TEST_F(OutputRoutes, ASignalMidExportLeavesNoTemporaryFile) {
    bbstest::TempDir big;
    const std::string make = std::string(BBSVIEW_MKISSUE) + " --synthetic 400000 " + big.Path() +
                             " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                    SIGVTALRM, SIGPROF}) {
        SCOPED_TRACE(strsignal(sig));
        WriteFile(work_ / "out.txt", "earlier");
        bool seen = false;
        const TRun run =
            RunProgram({"--export", "ascii", "-o", "out.txt", big.Path()}, work_, {}, [&](pid_t pid) {
                // Sent once the temporary file is there, so the export is under way.
                for (int i = 0; i < 3000 && !seen; ++i) {
                    seen = !Temporaries(work_).empty();
                    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ::kill(pid, sig);
            });
        EXPECT_TRUE(seen) << "no temporary file appeared";
        EXPECT_EQ(run.code, 128 + sig) << run.err;
        EXPECT_EQ(ReadFile(work_ / "out.txt"), "earlier");
        EXPECT_EQ(Temporaries(work_), std::vector<std::string>{});
    }
}

// The folder of the output renamed while the export runs: the temporary
// file goes from the folder it is in now.
TEST_F(OutputRoutes, ASignalAfterTheFolderMovedLeavesNoTemporaryFile) {
    bbstest::TempDir big;
    const std::string make = std::string(BBSVIEW_MKISSUE) + " --synthetic 400000 " + big.Path() +
                             " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path made = work_ / "made", moved = work_ / "moved";
    fs::create_directories(made);
    bool seen = false;
    const TRun run = RunProgram(
        {"--export", "ascii", "-o", (made / "out.txt").string(), big.Path()}, work_, {},
        [&](pid_t pid) {
            for (int i = 0; i < 3000 && !seen; ++i) {
                seen = !Temporaries(made).empty();
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            fs::rename(made, moved);
            ::kill(pid, SIGTERM);
        });
    EXPECT_TRUE(seen) << "no temporary file appeared";
    EXPECT_EQ(run.code, 128 + SIGTERM) << run.err;
    EXPECT_EQ(Temporaries(moved), std::vector<std::string>{});
}

// The shell's reports: a folder that cannot be read says why and fails like
// any read; a value with control characters is echoed escaped; a search over
// a table cut short searches the boards read and says so.
TEST_F(OutputRoutes, TheShellTellsTheTruth) {
    const fs::path closed = root_ / "closed";
    fs::create_directories(closed);
    fs::permissions(closed, fs::perms::owner_all);
    const TRun unreadable =
        RunProgram({"--export", "csv", closed.string()}, work_, [] { BecomeNobody(); });
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_EQ(unreadable.err, "bbsview: " + closed.string() + ": Permission denied\n");

    // A table the system fails to read (EIO): the reason, and the exit code
    // of a failed read.
    bbstest::TempDir eio;
    for (const char* name : {"areas.dbf", "control.dbf"})
        fs::copy_file(fs::path(BBSVIEW_BIN_DIR) / name, eio / name);
    fs::create_symlink("/proc/self/mem", eio / "bbs.dbf");
    const TRun failed = RunProgram({"--export", "csv", "-o", "-", eio.Path()}, work_);
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.err, "bbsview: " + (eio / "bbs.dbf") + ": Input/output error\n");
    // The same for areas.dbf met by the headings halfway through an export:
    // the file it was writing is dropped, whatever the list.
    fs::remove(eio / "bbs.dbf");
    fs::copy_file(fs::path(BBSVIEW_BIN_DIR) / "bbs.dbf", eio / "bbs.dbf");
    fs::remove(eio / "areas.dbf");
    fs::create_symlink("/proc/self/mem", eio / "areas.dbf");
    for (const char* list : {"all", "alpha"}) {
        const TRun headings =
            RunProgram({"--export", "ascii", "--list", list, "-o", "list.txt", eio.Path()}, work_);
        EXPECT_EQ(headings.code, 1) << list;
        EXPECT_EQ(headings.err, "bbsview: " + (eio / "areas.dbf") + ": Input/output error\n");
        EXPECT_FALSE(fs::exists(work_ / "list.txt")) << list;
    }
    const TRun areaList = RunProgram({"--export", "csv", "--list", "area:011", eio.Path()}, work_);
    EXPECT_EQ(areaList.code, 1);
    EXPECT_EQ(areaList.err, "bbsview: " + (eio / "areas.dbf") + ": Input/output error\n");

    const TRun escaped = RunProgram({"--export", "a\x01\x1b[2Jb", issue_}, work_);
    EXPECT_EQ(escaped.code, 2);
    EXPECT_EQ(escaped.err.find('\x1b'), std::string::npos);
    EXPECT_NE(escaped.err.find("'a\\x01\\x1b[2Jb'"), std::string::npos) << escaped.err;

    bbstest::TempDir cut;
    for (const char* name : {"areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt"})
        fs::copy_file(fs::path(BBSVIEW_BIN_DIR) / name, cut / name);
    ASSERT_TRUE(bbstest::CutTableShort(cut / "bbs.dbf", 2));
    const TRun damaged =
        RunProgram({"--export", "csv", "--list", "keyword:", "-o", "-", cut.Path()}, work_);
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.err, "bbsview: BBS.DBF is damaged: 2 boards read\n");

    // bbs.txt there but not readable (a folder of that name): told, and the
    // names and sysops are still searched.
    fs::remove(cut / "bbs.txt");
    fs::create_directory(cut / "bbs.txt");
    const TRun blurbs =
        RunProgram({"--export", "csv", "--list", "keyword:", "-o", "-", cut.Path()}, work_);
    EXPECT_EQ(blurbs.code, 1);
    EXPECT_EQ(blurbs.err.rfind("bbsview: BBS.TXT unreadable. Not searched.\n", 0), 0u)
        << blurbs.err;
}

}  // namespace
