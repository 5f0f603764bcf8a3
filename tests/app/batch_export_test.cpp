// The program run from a script: `bbsview --export` and `--module` write the
// bytes the screen's export of the same list writes, tell the outcome on
// stderr and end with 0, 1 or 2; nothing but an export reaches stdout.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/board_lists.h"
#include "app/export_scope.h"
#include "app/list_window.h"
#include "app_fixture.h"
#include "export/export.h"
#include "model/commands.h"
#include "support/test_support.h"

#ifndef BBSVIEW_BIN_DIR
#error "BBSVIEW_BIN_DIR must name the folder of the built program and sample issue"
#endif
#ifndef TEST_MODULE_DIR
#error "TEST_MODULE_DIR must name the folder of the assembled test modules"
#endif

namespace fs = std::filesystem;
using bbstest::ReadFile;

namespace {

using TRun = bbstest::ProgramRun;
using Stdout = bbstest::StdoutTo;

// Runs the built program with the arguments in the folder.
TRun RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                Stdout stdoutTo = Stdout::Captured) {
    bbstest::ProgramOptions options;
    options.out = stdoutTo;
    return bbstest::RunProgram(std::string(BBSVIEW_BIN_DIR) + "/bbsview", args, cwd, options);
}

// The program's standard output read by a filter (`bbsview ... | head -n 1`):
// the program's status and stderr, and what the filter printed.
struct TPiped {
    int code = -1;
    std::string err, filtered;
};
TPiped RunPiped(const std::vector<std::string>& args, const std::string& cwd,
                const std::vector<std::string>& filter) {
    bbstest::TempDir capture;
    const std::string err = capture / "err";
    const std::string filtered = capture / "filtered";
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const auto spawn = [&](std::vector<std::string> argv, int in, int out, int errFd) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::dup2(in, 0);
        ::dup2(out, 1);
        if (errFd >= 0) ::dup2(errFd, 2);
        ::close(ends[0]);
        ::close(ends[1]);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        std::vector<char*> v;
        for (std::string& a : argv) v.push_back(a.data());
        v.push_back(nullptr);
        ::execvp(v[0], v.data());
        ::_exit(127);
    };
    const int null = ::open("/dev/null", O_RDONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int outFd = ::open(filtered.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::vector<std::string> program{std::string(BBSVIEW_BIN_DIR) + "/bbsview"};
    program.insert(program.end(), args.begin(), args.end());
    const pid_t writer = spawn(program, null, ends[1], errFd);
    const pid_t reader = spawn(filter, ends[0], outFd, -1);
    for (int fd : {ends[0], ends[1], null, errFd, outFd}) ::close(fd);
    TPiped run;
    int status = 0;
    if (writer > 0 && ::waitpid(writer, &status, 0) == writer)
        run.code = WIFEXITED(status) ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : -1;
    if (reader > 0) ::waitpid(reader, &status, 0);
    run.err = ReadFile(err);
    run.filtered = ReadFile(filtered);
    return run;
}

struct Format {
    const char* name;
    TExportFormat format;
    const char* fileName;
    bool toPipe = false;  // standard output without -o
};
const Format kFormats[] = {
    {"ascii", TExportFormat::Ascii, kAsciiFileName},
    {"ansi", TExportFormat::Ansi, kAnsiFileName},
    {"csv", TExportFormat::Csv, kCsvFileName},
    {"bluewave", TExportFormat::Bluewave, kBluewaveFileName},
    // The scripts' formats have no menu item; a list window still writes
    // them when handed the format, which is how the screen's list is had.
    {"tsv", TExportFormat::Tsv, kTsvFileName, true},
    {"json", TExportFormat::Json, kJsonFileName, true},
    {"jsonl", TExportFormat::JsonLines, kJsonLinesFileName, true},
};

// What a script's format gives for no board.
std::string EmptyDocument(TExportFormat format) {
    if (format == TExportFormat::Json) return "[]\n";
    if (format == TExportFormat::Tsv)
        return "name\tnumber\tarea_c\tbaud\tspecial\tnets\tmail\tsfware\tsysop\tfido\tilink"
               "\trsanet\thours\tindex\tarea\tblurb\tinfo\tmodem\tsoftware\tnetworks\tmail_doors"
               "\tfeatures\n";
    return "";
}

// A list as the command line names it, and how the screen gets to it.
enum class Via { WholeTable, AlphaWindow, AreaWindow, KeywordSearch, CriteriaSearch };
struct List {
    const char* spec;
    Via via;
    const char* arg;
    // A criteria search: its command and the check boxes checked.
    uint16_t search = 0;
    std::vector<int> checked = {};
};
const List kLists[] = {
    {"all", Via::WholeTable, ""},
    {"alpha", Via::AlphaWindow, ""},
    {"area:011", Via::AreaWindow, "011"},
    {"keyword:fido", Via::KeywordSearch, "fido"},
    // Codes, names in other letter cases, several of them: any one is enough.
    {"network:F,I", Via::CriteriaSearch, "", cmSearchNetwork, {0, 1}},
    {"network:rsanet", Via::CriteriaSearch, "", cmSearchNetwork, {3}},
    {"modem:HS,V3", Via::CriteriaSearch, "", cmSearchModem, {0, 4}},
    {"software:Remote Access,X", Via::CriteriaSearch, "", cmSearchSoftware, {2, 4}},
    {"mail:QWK,B", Via::CriteriaSearch, "", cmSearchMail, {0, 3}},
    {"feature:free bbs,N", Via::CriteriaSearch, "", cmSearchFeature, {1, 6}},
};

// The sample issue in a data folder of its own; the screen's exports land in
// the working folder, the program's in a third.
class BatchExportTest : public apptest::IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        ASSERT_TRUE(run_.Ok());
        for (const char* name :
             {"areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt", "special.inx", "special.txt"})
            fs::copy_file(fs::path(BBSVIEW_BIN_DIR) / name, data_ + name);
    }

    // What the screen writes for the format and the list: the whole table
    // with no window open, or the front window's list through "Selected".
    std::string ScreenExport(const Format& format, const List& list) {
        app_.reset();
        MakeApp();
        fs::remove(work_ + format.fileName);
        switch (list.via) {
            case Via::WholeTable:
                hb_->Key(ui::Key::Enter);  // the "Message" box
                ExportScopeRule(app_->Context(), format.format);
                return ReadFile(work_ + format.fileName);
            case Via::AlphaWindow:
                OpenAlphaWindow(app_->Context());
                break;
            case Via::AreaWindow:
                OpenLoadedList(app_->Context(), "Area", LoadAreaBoards(issue_, list.arg));
                break;
            case Via::KeywordSearch:
                // Search/Keyword with no window open: the dialog, then the
                // count, then the "Search Result" window.
                app_->PutEvent(ui::Event::Command(cmSearchKeyword));
                hb_->Type(list.arg).Key(ui::Key::Enter).Key(ui::Key::Enter).Alt('x');
                app_->Run();
                break;
            case Via::CriteriaSearch: {
                // Space checks a box, Down moves to the next; then Ok, and
                // the count.
                app_->PutEvent(ui::Event::Command(list.search));
                for (int box = 0; box <= list.checked.back(); ++box) {
                    if (std::find(list.checked.begin(), list.checked.end(), box) !=
                        list.checked.end())
                        hb_->Char(' ');
                    hb_->Key(ui::Key::Down);
                }
                hb_->Alt('o').Key(ui::Key::Enter).Alt('x');
                app_->Run();
                break;
            }
        }
        EXPECT_EQ(app_->Context().Windows.Count(), 1);
        // What "Selected" in the "Verify" box sends on to the front window.
        hb_->Then([&] {
            ui::Message(app_.get(), ui::evCommand, cmExportSelected, nullptr,
                        static_cast<intptr_t>(format.format));
        });
        hb_->Key(ui::Key::Enter);  // the "Message" box
        hb_->Alt('x');
        app_->Run();
        return ReadFile(work_ + format.fileName);
    }

    bbstest::TempDir run_;
    const std::string runDir_ = run_.Path();
};

}  // namespace

TEST_F(BatchExportTest, EveryFormatAndListIsTheScreensExport) {
    for (const Format& format : kFormats) {
        std::vector<std::string> seen;
        for (const List& list : kLists) {
            SCOPED_TRACE(std::string(format.name) + " " + list.spec);
            const std::string expected = ScreenExport(format, list);
            ASSERT_FALSE(expected.empty());
            // Each list gives bytes of its own, so a mixed-up list shows.
            for (const std::string& other : seen) EXPECT_FALSE(other == expected);
            seen.push_back(expected);

            // To standard output: the bytes and nothing else, nothing on stderr.
            const TRun piped = RunProgram(
                {"--export", format.name, "--list", list.spec, "-o", "-", data_}, runDir_);
            EXPECT_EQ(piped.code, 0) << piped.err;
            EXPECT_TRUE(piped.out == expected) << "the piped export differs";
            EXPECT_EQ(piped.err, "");

            // Without -o: under the format's own name in the working folder;
            // the scripts' formats, made for a pipe, to standard output.
            fs::remove(runDir_ + format.fileName);
            const TRun file =
                RunProgram({"--export", format.name, "--list", list.spec, data_}, runDir_);
            EXPECT_EQ(file.code, 0) << file.err;
            if (format.toPipe) {
                EXPECT_TRUE(file.out == expected) << "the export to standard output differs";
                EXPECT_EQ(file.err, "");
                EXPECT_FALSE(fs::exists(runDir_ + format.fileName));
                continue;
            }
            EXPECT_EQ(file.out, "");
            EXPECT_EQ(file.err, "bbsview: " + std::string(format.fileName) + " was created\n");
            EXPECT_TRUE(ReadFile(runDir_ + format.fileName) == expected) << "the file differs";
        }
    }
    // The data folder took no export.
    for (const Format& format : kFormats) EXPECT_FALSE(fs::exists(data_ + format.fileName));
}

TEST_F(BatchExportTest, FailuresAreToldWithTheirExitCodes) {
    fs::create_symlink("/dev/full", runDir_ + "full.csv");
    ASSERT_EQ(::mkfifo((runDir_ + "fifo").c_str(), 0644), 0);
    bbstest::TempDir noTables;
    const std::string notAFolder = data_ + "bbs.dbf";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string err;  // how stderr begins
        Stdout stdoutTo = Stdout::Captured;
    } cases[] = {
        {"a write to a full disk",
         {"--export", "csv", "-o", "full.csv", data_},
         1,
         "bbsview: full.csv could not be created: No space left on device"},
        {"standard output on a full disk",
         {"--export", "csv", "-o", "-", data_},
         1,
         "bbsview: Standard output could not be written: No space left on device",
         Stdout::DevFull},
        {"a file that cannot be made",
         {"--export", "ascii", "-o", "no/such/dir/x.txt", data_},
         1,
         "bbsview: no/such/dir/x.txt could not be created: No such file or directory"},
        // A C1 byte of a name that is not UTF-8 is a control to the terminal.
        {"a name that is not UTF-8",
         {"--export", "ascii", "-o", "\x9B" "2J\x1B/x.txt", data_},
         1,
         "bbsview: \\x9b2J\\x1b/x.txt could not be created: No such file or directory\n"},
        {"a search that finds nothing",
         {"--export", "csv", "--list", "keyword:qqqzzz", data_},
         1,
         "bbsview: No records found"},
        {"an area the issue lacks",
         {"--export", "csv", "--list", "area:099", data_},
         1,
         "bbsview: There is no area 099 in AREAS.DBF"},
        {"a folder without the tables",
         {"--export", "csv", noTables.Path()},
         1,
         "bbsview: AREAS.DBF Missing"},
        {"a folder that does not exist",
         {"--export", "csv", data_ + "gone"},
         2,
         "bbsview: " + data_ + "gone: No such file or directory"},
        {"a file for a folder", {notAFolder}, 2, "bbsview: " + notAFolder + ": Not a directory"},
        {"an unknown option", {"--frobnicate", data_}, 2, "bbsview: unknown option '--frobnicate'"},
        {"a module that is not there",
         {"--module", "nosuch.bin", data_},
         1,
         "bbsview: nosuch.bin is not an export module in " + data_},
        {"a file of the issue",
         {"--export", "csv", "-o", data_ + "BBS.DBF", data_},
         1,
         "bbsview: The output path is a file of the list"},
        // Standard output is a pipe here: it holds no file, and -o - is meant.
        {"/dev/stdout into a pipe",
         {"--export", "json", "-o", "/dev/stdout", data_},
         1,
         "bbsview: /dev/stdout could not be created: it is a pipe or a socket, not a file; "
         "-o - writes to standard output\n",
         Stdout::ClosedPipe},
        {"a FIFO of one's own",
         {"--export", "tsv", "-o", "fifo", data_},
         1,
         "bbsview: fifo could not be created: it is a pipe or a socket, not a file\n"},
    };
    const std::string table = ReadFile(data_ + "bbs.dbf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunProgram(c.args, runDir_, c.stdoutTo);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A wrong command line gets its reason and where help is, nothing more.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--list", "alpha"}, {"--frobnicate"}, {"--export"}}) {
        const TRun wrong = RunProgram(args, runDir_);
        EXPECT_EQ(wrong.code, 2);
        EXPECT_EQ(wrong.err.rfind("bbsview: ", 0), 0u) << wrong.err;
        EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 2) << wrong.err;
        EXPECT_NE(wrong.err.find("\nTry 'bbsview --help' for more information.\n"),
                  std::string::npos)
            << wrong.err;
        EXPECT_EQ(wrong.out, "");
    }
    // Nothing was left behind by the failed runs, and the issue is as it was.
    EXPECT_EQ(ReadFile(data_ + "bbs.dbf"), table);
    EXPECT_FALSE(fs::exists(runDir_ + kCsvFileName));
    EXPECT_FALSE(fs::exists(runDir_ + kAsciiFileName));
}

// A filter whose reader went away stops as cat does: no message, and the
// status of SIGPIPE (or 0 when everything fit in the pipe first). A write
// that really fails is told, with status 1.
TEST_F(BatchExportTest, AClosedPipeEndsSilentlyAFullDiskIsTold) {
    const std::vector<std::vector<std::string>> exports = {
        {"--export", "tsv", data_},
        {"--export", "json", data_},
        {"--export", "jsonl", data_},
        {"--export", "json", "-o", "-", data_},
        {"--export", "csv", "-o", "-", data_},
    };
    for (const std::vector<std::string>& args : exports) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        const TRun whole = RunProgram(args, runDir_);
        ASSERT_EQ(whole.code, 0) << whole.err;
        ASSERT_GT(whole.out.size(), 80u);
        const std::string firstLine = whole.out.substr(0, whole.out.find('\n') + 1);
        const struct {
            std::vector<std::string> filter;
            std::string expected;
        } filters[] = {
            {{"head", "-n", "1"}, firstLine},
            {{"head", "-c", "80"}, whole.out.substr(0, 80)},
        };
        for (const auto& f : filters) {
            SCOPED_TRACE(f.filter[1]);
            const TPiped piped = RunPiped(args, runDir_, f.filter);
            EXPECT_TRUE(piped.code == 141 || piped.code == 0) << piped.code;
            EXPECT_EQ(piped.err, "");
            EXPECT_TRUE(piped.filtered == f.expected) << piped.filtered;
        }
        // A pipe that nobody reads from the start: the write surely fails.
        const TRun closed = RunProgram(args, runDir_, Stdout::ClosedPipe);
        EXPECT_EQ(closed.code, 141);
        EXPECT_EQ(closed.err, "");
        const TRun full = RunProgram(args, runDir_, Stdout::DevFull);
        EXPECT_EQ(full.code, 1);
        EXPECT_EQ(full.err,
                  "bbsview: Standard output could not be written: No space left on device\n");
    }
}

// No match in a script's format is still that format, told on stderr and
// failed as grep's no match is; the other formats make no file.
TEST_F(BatchExportTest, NoMatchGivesTheFormatsEmptyDocumentAndFails) {
    const struct {
        const char* format;
        const char* fileName;
        std::string document;
        bool noFile;  // the format makes no file for no match
    } cases[] = {
        {"json", kJsonFileName, EmptyDocument(TExportFormat::Json), false},
        {"tsv", kTsvFileName, EmptyDocument(TExportFormat::Tsv), false},
        {"jsonl", kJsonLinesFileName, EmptyDocument(TExportFormat::JsonLines), false},
        {"csv", kCsvFileName, "", true},
        {"ascii", kAsciiFileName, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const TRun toOutput =
            RunProgram({"--export", c.format, "--list", "keyword:qqqzzz", data_}, runDir_);
        EXPECT_EQ(toOutput.code, 1);
        EXPECT_EQ(toOutput.err, "bbsview: No records found\n");
        EXPECT_EQ(toOutput.out, c.noFile ? "" : c.document);
        EXPECT_FALSE(fs::exists(runDir_ + c.fileName));

        const TRun toFile = RunProgram(
            {"--export", c.format, "--list", "keyword:qqqzzz", "-o", "empty.out", data_}, runDir_);
        EXPECT_EQ(toFile.code, 1);
        EXPECT_EQ(toFile.out, "");
        if (c.noFile) {
            EXPECT_EQ(toFile.err, "bbsview: No records found\n");
            EXPECT_FALSE(fs::exists(runDir_ + "empty.out"));
        } else {
            EXPECT_EQ(toFile.err, "bbsview: No records found\nbbsview: empty.out was created\n");
            EXPECT_EQ(ReadFile(runDir_ + "empty.out"), c.document);
            fs::remove(runDir_ + "empty.out");
        }
        // Into a closed pipe or a full disk it ends as any other export.
        const TRun closed = RunProgram({"--export", c.format, "--list", "keyword:qqqzzz", "-o",
                                        "-", data_},
                                       runDir_, Stdout::ClosedPipe);
        EXPECT_EQ(closed.err, "bbsview: No records found\n");
        EXPECT_EQ(closed.code, c.document.empty() ? 1 : 141);
    }
}

// A FIFO for bbs.txt is a blurb file that cannot be read, in every format and
// in the keyword search: each run is the one a folder in its place gives, and
// none waits for a writer.
TEST_F(BatchExportTest, AFifoForTheBlurbsIsUnreadableAndNothingWaits) {
    const std::string blurbs = data_ + "bbs.txt";
    for (const Format& format : kFormats) {
        for (const char* list : {"all", "keyword:bbs"}) {
            SCOPED_TRACE(std::string(format.name) + " " + list);
            const std::vector<std::string> args = {"--export", format.name, "--list", list,
                                                   "-o",       "-",         data_};
            fs::remove_all(blurbs);
            fs::create_directory(blurbs);
            const TRun folder = RunProgram(args, runDir_);
            EXPECT_EQ(folder.code, 0) << folder.err;

            fs::remove_all(blurbs);
            ASSERT_EQ(::mkfifo(blurbs.c_str(), 0644), 0);
            bool hung = false;
            bbstest::ProgramOptions options;
            options.whileRunning = bbstest::LetGoOfFifo(blurbs, hung);
            const TRun fifo = bbstest::RunProgram(std::string(BBSVIEW_BIN_DIR) + "/bbsview", args,
                                                  runDir_, options);
            EXPECT_FALSE(hung) << "the run waited for a writer of bbs.txt";
            EXPECT_EQ(fifo.code, folder.code);
            EXPECT_EQ(fifo.err, folder.err);
            EXPECT_TRUE(fifo.out == folder.out) << "the exports differ";
            // The search tells why it searched no blurb.
            if (std::string(list) != "all") {
                EXPECT_EQ(fifo.err, "bbsview: BBS.TXT unreadable. Not searched.\n");
            }
        }
    }
}

TEST_F(BatchExportTest, AnEmptyListWritesNoFile) {
    // An area of the issue that holds no board.
    ASSERT_TRUE(bbstest::WriteAreas(data_ + "areas.dbf",
                                    {bbstest::Row(bbstest::Area{"011", "Johannesburg", "", ""}),
                                     bbstest::Row(bbstest::Area{"099", "Nowhere", "", ""})}));
    for (const Format& format : kFormats) {
        const TRun run =
            RunProgram({"--export", format.name, "--list", "area:099", data_}, runDir_);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "bbsview: There are no boards to export\n");
        EXPECT_FALSE(fs::exists(runDir_ + format.fileName));
        // A script's format still gives its empty document.
        EXPECT_EQ(run.out, format.toPipe ? EmptyDocument(format.format) : "");
    }
}

// A bbs.dbf cut short: the file of what could be read is kept, and the run
// is no success.
TEST_F(BatchExportTest, ATableCutShortKeepsTheFileAndFails) {
    ASSERT_TRUE(bbstest::CutTableShort(data_ + "bbs.dbf", 3));
    for (const char* list : {"all", "alpha"}) {
        SCOPED_TRACE(list);
        fs::remove(runDir_ + kCsvFileName);
        const TRun run = RunProgram({"--export", "csv", "--list", list, data_}, runDir_);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, std::string("bbsview: BBS.DBF is damaged: 3 boards read\nbbsview: ") +
                               kCsvFileName + " holds only those boards\n");
        EXPECT_TRUE(fs::exists(runDir_ + kCsvFileName));
    }
}

TEST_F(BatchExportTest, HelpAndVersionGoToStandardOutput) {
    const TRun help = RunProgram({"--help"}, runDir_);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--export FORMAT"), std::string::npos);
    // The installed modules are those built beside the program.
    EXPECT_NE(help.out.find("share/bbsview/modules/"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const TRun version = RunProgram({"--version"}, runDir_);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("bbsview ", 0), 0u) << version.out;
    EXPECT_EQ(RunProgram({"--version"}, runDir_, Stdout::DevFull).code, 1);
}

// The modules installed with the program serve an issue without any; a module
// of the issue stands in for one of the same name, letter case aside.
TEST_F(BatchExportTest, ModulesComeFromTheIssueFirstThenFromTheInstalledOnes) {
    const TRun shipped =
        RunProgram({"--module", "DIALTXT.BIN", "--list", "area:011", data_}, runDir_);
    EXPECT_EQ(shipped.code, 0) << shipped.err;
    EXPECT_EQ(shipped.err, "bbsview: DIAL.TXT was created\n");
    const std::string dial = ReadFile(runDir_ + "DIAL.TXT");
    // The dialog's defaults: code 011 blanked, 9600, Zmodem.
    EXPECT_NE(dial.find("     555-"), std::string::npos) << dial;
    EXPECT_NE(dial.find(" 9600 Z"), std::string::npos) << dial;

    // The recording module under the shipped one's name, in other letters.
    fs::copy_file(std::string(TEST_MODULE_DIR) + "record.bin", data_ + "DialTxt.bin");
    const TRun own = RunProgram({"--module", "dialtxt.bin", "--list", "alpha", "--dial-code", "021",
                                 "--baud", "2400", "--protocol", "X", "-o", "calls.bin", data_},
                                runDir_);
    EXPECT_EQ(own.code, 0) << own.err;
    EXPECT_EQ(own.err, "bbsview: calls.bin was created\n");
    const std::string calls = ReadFile(runDir_ + "calls.bin");
    ASSERT_EQ(calls.size() % 52, 0u);
    ASSERT_GT(calls.size(), 52u);
    // Every call: protocol X, speed index 2; the finishing call last.
    for (std::size_t at = 0; at < calls.size(); at += 52) {
        EXPECT_EQ(calls[at + 50], 'X');
        EXPECT_EQ(calls[at + 51], 2);
    }
    EXPECT_EQ(calls.substr(calls.size() - 52, 2), "\xFF\xFF");
    // The alphabetic list's first board, and its number with code 021 blanked
    // when it is in that area.
    const std::optional<TBbsCollection> alpha = LoadAlphaList(issue_);
    ASSERT_TRUE(alpha && alpha->Count() > 0);
    EXPECT_EQ(calls.substr(3, alpha->At(0).NAME.view().size()), alpha->At(0).NAME.view());
    EXPECT_EQ(calls.size() / 52, alpha->Count() + 1);

    // A module given by its path; its output may not be a file of the issue.
    const TRun refused = RunProgram(
        {"--module", std::string(TEST_MODULE_DIR) + "record.bin", "-o", data_ + "BBS.DBF", data_},
        runDir_);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "bbsview: The output path is a file of the list\n");

    // Nor one of the modules installed with the program, reached by a link.
    const std::string installed =
        (fs::path(BBSVIEW_BIN_DIR) / "../share/bbsview/modules").lexically_normal().string();
    fs::create_symlink(installed, runDir_ + "mods");
    const std::string before = ReadFile(installed + "/dialcsv.bin");
    const TRun shippedRefused = RunProgram(
        {"--module", std::string(TEST_MODULE_DIR) + "record.bin", "-o", "mods/DIALCSV.BIN", data_},
        runDir_);
    EXPECT_EQ(shippedRefused.code, 1);
    EXPECT_EQ(shippedRefused.err, "bbsview: The output path is a file of the list\n");
    EXPECT_EQ(ReadFile(installed + "/dialcsv.bin"), before);
}
