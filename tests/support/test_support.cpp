/*
 * Support code for the tests: temporary directories that delete themselves, byte-level writers for
 * the dBASE tables, blurb records and plain files, a fork-and-exec runner that captures a
 * program's output and exit code, and FIFO helpers that let go of code blocked opening a FIFO.
 * IssueDirs changes the whole process's working directory to its work folder and restores the
 * earlier one in its destructor. WriteIssue chains the table writers, and each one passes its own
 * field list to WriteDbf. The FIFO helpers share one 20-second bound: first waiting for the code
 * to finish, then opening the FIFO for writing until it does.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace bbstest {

namespace {

// Blurb records are fixed at 70 bytes: longer text is cut, shorter text is padded with blanks.
constexpr std::size_t kBlurbRecordBytes = 70;

std::string TempBase() {
    const char* env = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string base = env != nullptr && *env != '\0' ? env : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

TempDir::TempDir() {
    const std::string base = TempBase();
    std::string pattern = base + "/bbsXXXXXX";
    // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary directory in %s: %s\n", base.c_str(),
                     std::strerror(errno));
        return;
    }
    // The trailing slash lets callers append a name directly, as in dir + "special.inx".
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempDir::Sub(std::string_view name) const {
    if (!Ok()) return {};
    const std::string path = *this / name;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result always ends in '/', even when the directory could not be created.
    return path.ends_with('/') ? path : path + "/";
}

IssueDirs::IssueDirs() {
    if (!root_.Ok()) return;
    data_ = root_.Sub("data");
    work_ = root_.Sub("work");
    std::error_code ec;
    // If the current directory cannot be read, before_ stays empty and ok_ stays false, so nothing
    // is restored later.
    before_ = fs::current_path(ec).string();
    if (ec) return;
    fs::current_path(work_, ec);
    // ok_ needs both the change into work_ and an existing data folder.
    ok_ = !ec && fs::is_directory(data_);
}

IssueDirs::~IssueDirs() {
    std::error_code ec;
    if (!before_.empty()) fs::current_path(before_, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<ProcessState> ChildrenOf(int parent) {
    std::vector<ProcessState> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only entries named by digits alone are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // pid (comm) state ppid ...: the name may hold blanks and brackets.
        const std::string stat = ReadFile((entry.path() / "stat").string());
        // rfind finds the last ')', so a name holding ')' stays whole; close + 4 must fall inside
        // the string, because the state is at close + 2 and the first digit of ppid at close + 4.
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size())
            continue;
        ProcessState p;
        int ppid = 0;
        // For ") S 1234 ..." the state is 'S' and the ppid is 1234; entries with any other parent
        // are skipped.
        if (std::sscanf(stat.c_str() + close + 2, "%c %d", &p.state, &ppid) != 2 || ppid != parent)
            continue;
        // A process that exits before its stat is read gives empty text and is skipped at the
        // bracket check.
        p.pid = std::stoi(name);
        p.name = stat.substr(open + 1, close - open - 1);
        children.push_back(p);
    }
    return children;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    // A folder that cannot be created shows up as a failed open and a false return.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

DbfRow Row(const Area& a) {
    // The values go in this order, which must line up with the field list WriteAreas passes to
    // WriteDbf.
    return {{a.code, a.desc, a.narr, a.fido}, a.deleted};
}

DbfRow Row(const Board& b) {
    return {{b.name, b.number, b.area, b.baud, b.special, b.nets, b.mail, b.sfware, b.sysop, b.fido,
             b.ilink, b.rsanet, b.hours, b.index},
            b.deleted};
}

DbfRow Row(const Control& c) {
    return {{c.month, c.year}, c.deleted};
}

bool WriteAreas(const std::string& path, const std::vector<DbfRow>& rows) {
    return WriteDbf(path, AreasFields(), rows);
}

bool WriteBoards(const std::string& path, const std::vector<DbfRow>& rows) {
    return WriteDbf(path, BoardsFields(), rows);
}

bool WriteControl(const std::string& path, const std::vector<DbfRow>& rows) {
    return WriteDbf(path, ControlFields(), rows);
}

bool WriteBlurbs(const std::string& path, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records) {
        std::string record = r.substr(0, kBlurbRecordBytes);
        record.resize(kBlurbRecordBytes, ' ');
        bytes += record;
    }
    return WriteFile(path, bytes);
}

bool WriteIssue(const std::string& dir, const Issue& issue) {
    // Stops at the first failure; bbs.txt is written only when blurbs are given.
    return WriteAreas(dir + "areas.dbf", issue.areas) &&
           WriteBoards(dir + "bbs.dbf", issue.boards) &&
           WriteControl(dir + "control.dbf", issue.control) &&
           (!issue.blurbs || WriteBlurbs(dir + "bbs.txt", *issue.blurbs));
}

bool CutTableShort(const std::string& path, std::size_t whole) {
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 12) return false;
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<uint8_t>(bytes[at]) |
                                        static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    // In a dBASE header the word at 8 is the header length and the word at 10 the record length,
    // so a 161-byte header, 50-byte records and whole = 2 give a cut at 161 + 100 + 25 = 286,
    // halfway into the third record.
    const std::size_t cut = u16(8) + whole * u16(10) + u16(10) / 2;
    return cut < bytes.size() && WriteFile(path, bytes.substr(0, cut));
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const ProgramOptions& options) {
    TempDir capture;
    // With DevFull, writes to stdout fail with no space left, and there is no output to read back
    // afterwards.
    const std::string out = options.out == StdoutTo::DevFull ? "/dev/full" : capture / "out";
    const std::string err = capture / "err";
    // argv is built before the fork; execv takes char* but does not write through it.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int ends[2];
        // With the read end closed, the child's writes to stdout fail as writes to a broken pipe.
        if (options.out == StdoutTo::ClosedPipe && ::pipe(ends) == 0) {
            ::close(ends[0]);
            o = ends[1];
        }
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Any setup failure exits with 127, the same code as a failed execv.
        if (in < 0 || o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // inChild runs after the redirections and before the exec.
        if (options.inChild) options.inChild();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // whileRunning runs in the parent before waitpid, while the child may still be running.
    if (pid > 0 && options.whileRunning) options.whileRunning(pid);
    ProgramRun run;
    int status = 0;
    // A signal shows as 128 plus its number, for example 137 for signal 9.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        run.code = WIFEXITED(status) ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : -1;
    if (options.out != StdoutTo::DevFull) run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

namespace {

constexpr auto kFifoBound = std::chrono::seconds(20);

// Opens the FIFO for writing and closes it, which lets a reader waiting in
// its open go on (to an empty read).
void VisitFifo(const std::string& fifo) {
    const auto until = std::chrono::steady_clock::now() + kFifoBound;
    while (std::chrono::steady_clock::now() < until) {
        // With O_NONBLOCK, opening for writing fails while no reader has the FIFO open, so it is
        // retried every 20 ms until a reader is waiting.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& fn) {
    std::future<void> done = std::async(std::launch::async, fn);
    // True when fn returns within the bound; otherwise the FIFO is opened again and again until fn
    // ends, so the future's destructor cannot block forever, and false is returned.
    if (done.wait_for(kFifoBound) == std::future_status::ready) return true;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        VisitFifo(fifo);
    return false;
}

std::function<void(pid_t)> LetGoOfFifo(const std::string& fifo, bool& hung) {
    // hung is captured by reference, so it must outlive every call of the returned function.
    return [fifo, &hung](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + kFifoBound;
        siginfo_t info{};
        // Polled without reaping: the caller waits for the child itself.
        while (std::chrono::steady_clock::now() < until) {
            info.si_pid = 0;
            // WNOWAIT leaves the child unreaped, so RunProgram's waitpid still collects its
            // status; a waitid error also ends the loop.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The child has not exited within the bound, so it is taken to be stuck opening the FIFO.
        hung = true;
        // Every open the program still makes of it is let go.
        for (;;) {
            info.si_pid = 0;
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid == pid)
                return;
            // Each visit can itself wait up to the 20-second bound for a reader.
            VisitFifo(fifo);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
}

}  // namespace bbstest
