// What the tests and benchmarks share: temporary directories, whole files, and
// small issues written as real tables through the project's dBASE writer.
//
//   bbstest::TempDir dir;                 // $TMPDIR/bbsXXXXXX/ (TMPDIR unset or empty: /tmp),
//   ASSERT_TRUE(dir.Ok());                // removed with everything in it at the end
//   dir.Path()                            // the directory with its trailing '/', as TIssue takes it
//   dir / "bbs.dbf"                       // Path() + name
//   dir.Sub("data")                       // a subdirectory, made; its path with a trailing '/'
//
//   bbstest::IssueDirs dirs;              // data/ and work/ in a TempDir; work/ is the current
//   dirs.Data(), dirs.Work()              // directory until the end (exports land there)
//
//   support/data_dir_test.h: GoogleTest fixtures whose issue_ is that of a TempDir (DataDirTest,
//   its dir_) or at IssueDirs (IssueDirsTest, its dirs_) and put it back afterwards.
//
//   bbstest::WriteFile(path, bytes);      // whole files, bytes as they are; WriteFile makes
//   bbstest::ReadFile(path);              // missing parent directories, ReadFile of none is ""
//
//   bbstest::Issue issue;                 // the three tables (and bbs.txt when blurbs is set)
//   issue.areas = {Row(bbstest::Area{"011", "Johannesburg"})};
//   issue.boards = {Row(bbstest::Board{.name = "Alpha", .area = "011", .sysop = "Ann"})};
//   ASSERT_TRUE(bbstest::WriteIssue(dir.Path(), issue));
//
// One table at a time: WriteAreas, WriteBoards, WriteControl (a path and rows in table order,
// positional DbfRows or Row(...) of the structs below) and WriteBlurbs. The layouts come from
// dbfwrite/issue_tables.h (AreasFields, BoardsFields, ControlFields), declared once for mkissue,
// tests and benchmarks alike. A test that needs a damaged or odd table builds its own bytes
// (BuildDbf) or its own fields, starting from these layouts where it can.
//
// Paths stay short (the base and 11 characters): the module tests hand directory paths to a
// header field of 63 characters, so keep TMPDIR short too.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "dbfwrite/issue_tables.h"

namespace bbstest {

class TempDir {
  public:
    TempDir();  // tells on stderr when the directory cannot be made; Ok() is then false
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }
    // Makes the subdirectory (and any above it) when missing.
    std::string Sub(std::string_view name) const;

  private:
    std::string path_;
};

// A data directory for an issue and a working directory beside it, in one
// temporary directory. The working directory is current from construction to
// the end; then the one before comes back.
class IssueDirs {
  public:
    IssueDirs();
    ~IssueDirs();
    IssueDirs(const IssueDirs&) = delete;
    IssueDirs& operator=(const IssueDirs&) = delete;

    bool Ok() const { return ok_; }
    // Both with their trailing '/'.
    const std::string& Data() const { return data_; }
    const std::string& Work() const { return work_; }

  private:
    TempDir root_;
    std::string data_, work_, before_;
    bool ok_ = false;
};

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, std::string_view bytes);

// A process as /proc tells it; the children of one process (a process that
// ended meanwhile is left out).
struct ProcessState {
    int pid = 0;
    char state = 0;  // 'R', 'S', 'T', 'Z', ...
    std::string name;
};
std::vector<ProcessState> ChildrenOf(int parent);

// One row of each table by field name; a field left out is blank. (The
// empty braces let designated initializers leave fields out without a
// -Wmissing-field-initializers warning.)
struct Area {
    std::string code{}, desc{}, narr{}, fido{};
    bool deleted = false;
};
struct Board {
    std::string name{}, number{}, area{}, baud{}, special{}, nets{}, mail{}, sfware{}, sysop{},
        fido{}, ilink{}, rsanet{}, hours{};
    std::string index = "0";  // record number of the blurb in bbs.txt
    bool deleted = false;
};
struct Control {
    std::string month{}, year{};
    bool deleted = false;
};
DbfRow Row(const Area& area);
DbfRow Row(const Board& board);
DbfRow Row(const Control& control);

// Each writes one table at the path in its layout; false when that fails.
bool WriteAreas(const std::string& path, const std::vector<DbfRow>& rows);
bool WriteBoards(const std::string& path, const std::vector<DbfRow>& rows);
bool WriteControl(const std::string& path, const std::vector<DbfRow>& rows);
// bbs.txt: each record cut or blank-filled to 70 bytes.
bool WriteBlurbs(const std::string& path, const std::vector<std::string>& records);

struct Issue {
    std::vector<DbfRow> areas{};
    std::vector<DbfRow> boards{};
    std::vector<DbfRow> control = {Row(Control{"9", "1994"})};  // September 1994
    std::optional<std::vector<std::string>> blurbs{};           // none: no bbs.txt
};

// areas.dbf, bbs.dbf, control.dbf and, with blurbs, bbs.txt in the directory
// (given with its trailing '/'); false on the first file that fails.
bool WriteIssue(const std::string& dir, const Issue& issue);

// Cuts the table at the path in the middle of the record after the first
// `whole` records, as a copy or download broken off would; false when the
// file is no table that long.
bool CutTableShort(const std::string& path, std::size_t whole);

// A program run as a script runs it: standard input /dev/null, standard error
// kept. code is the exit code, 128 + the signal that ended it, or -1.
struct ProgramRun {
    int code = -1;
    std::string out, err;
};
enum class StdoutTo {
    Captured,
    DevFull,     // every write fails: the disk is full
    ClosedPipe,  // a pipe nobody reads any more
};
struct ProgramOptions {
    StdoutTo out = StdoutTo::Captured;
    // Runs in the child before the program starts (limits, another user).
    std::function<void()> inChild;
    // Called with the child's pid while it runs, before it is waited for.
    std::function<void(pid_t)> whileRunning;
};
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const ProgramOptions& options = {});

// A FIFO where a file is read: true when fn, which opens it, returns on its
// own within a bound. A call still waiting then for a writer is let go (a
// writer comes and leaves), so that a test fails instead of hanging.
bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& fn);
// The same for a running program, as ProgramOptions::whileRunning: `hung`
// is set when it had to be let go.
std::function<void(pid_t)> LetGoOfFifo(const std::string& fifo, bool& hung);

}  // namespace bbstest
