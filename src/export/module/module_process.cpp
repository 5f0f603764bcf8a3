#include "export/module/module_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/child_group.h"

namespace {

// What the child tells the parent, one fixed record at a time (a write of
// fewer than PIPE_BUF bytes is never split).
enum : uint8_t {
    kProgress = 'P',  // done: boards called so far
    kResult = 'R',    // the run ended: failed, stop
    kExited = 'E',    // the emulator ended the process itself
};

struct Report {
    uint8_t kind = 0;
    uint8_t failed = 0;
    uint8_t stop = 0;
    uint8_t started = 0;    // the emulator had started (a call was about to be made)
    uint8_t created = 0;    // the module created its output
    uint8_t wrote = 0;      // it wrote into or cut the output it opened
    uint8_t interrupt = 0;  // the interrupt that stopped it
    uint8_t unused = 0;
    uint64_t done = 0;
};
static_assert(sizeof(Report) == 16);

// The child's end of the pipe, fixed after the descriptors are rearranged.
constexpr int kReportFd = 3;
// Exit codes of the child when it ends before the run.
constexpr int kChildLost = 70;
constexpr int kChildExited = 71;

// Set in the child only; read by OnExitInChild.
bool childStarted = false;

void Send(const Report& report) {
    ssize_t n;
    do {
        n = write(kReportFd, &report, sizeof report);
    } while (n < 0 && errno == EINTR);
}

// The emulator calls exit() when it cannot set itself up (no room for its
// translation buffer). Registered in the child after everything else, so it
// runs first: it reports, then leaves before the program's own exit
// handlers and destructors, which belong to the parent, can run.
void OnExitInChild() {
    Report r;
    r.kind = kExited;
    r.started = childStarted ? 1 : 0;
    Send(r);
    _exit(kChildExited);
}

uint64_t CoarseMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

// A field of a process's statm (0 the address space, 1 the resident size) in
// bytes; 0 when it cannot be read.
uint64_t StatmBytes(const char* path, int field) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    unsigned long long pages[2] = {0, 0};
    const bool ok = std::fscanf(f, "%llu %llu", &pages[0], &pages[1]) == 2;
    std::fclose(f);
    return ok ? pages[field] * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The child's address space right now, which it inherited from the parent.
uint64_t AddressSpaceInUse() {
    return StatmBytes("/proc/self/statm", 0);
}

// Lowers a limit to soft and hard; never raises one set lower before.
void Lower(int resource, uint64_t soft, uint64_t hard) {
    rlimit now{};
    if (getrlimit(resource, &now) != 0) return;
    rlimit next = now;
    next.rlim_cur = std::min<rlim_t>(now.rlim_cur, soft);
    next.rlim_max = std::min<rlim_t>(now.rlim_max, std::max<rlim_t>(hard, next.rlim_cur));
    setrlimit(resource, &next);
}

// Cuts every tie to the terminal and the parent's state; false when the
// parent is already gone.
bool Detach(int reportFd, pid_t parent) {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);  // refused ones stay
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Keys typed at the terminal signal its foreground group, not this one.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return false;

    // In an order that holds whichever numbers the two came with.
    const int null = open("/dev/null", O_RDWR);
    const int report = fcntl(reportFd, F_DUPFD, kReportFd + 1);
    if (null < 0 || report < 0) return false;
    for (int fd = 0; fd < kReportFd; ++fd)
        if (dup2(null, fd) != fd) return false;
    if (dup2(report, kReportFd) != kReportFd) return false;
    if (close_range(kReportFd + 1, ~0u, 0) != 0) {
        const long max = sysconf(_SC_OPEN_MAX);
        for (long fd = kReportFd + 1; fd < (max > 0 ? max : 1024); ++fd)
            close(static_cast<int>(fd));
    }
    return true;
}

void SetLimits(const TModuleProcessLimits& limits, std::size_t boards) {
    Lower(RLIMIT_CORE, 0, 0);
    const uint64_t cpu = limits.CpuSeconds +
                         (uint64_t{limits.CpuMicrosecondsPerBoard} * boards + 999'999) / 1'000'000;
    // At the soft limit SIGXCPU ends the child; the hard one is a second on.
    Lower(RLIMIT_CPU, cpu, cpu + 1);
    if (const uint64_t inUse = AddressSpaceInUse(); inUse > 0)
        Lower(RLIMIT_AS, inUse + limits.AddressSpaceRoom, inUse + limits.AddressSpaceRoom);
}

[[noreturn]] void ChildMain(int reportFd, pid_t parent, TModuleImage& module,
                            TBoardView boards, const TDiallingInfoRec& info,
                            const TModuleProcessLimits& processLimits,
                            const TModuleLimits& limits) {
    if (!Detach(reportFd, parent)) _exit(kChildLost);
    SetLimits(processLimits, boards.size());
    std::atexit(OnExitInChild);

    uint64_t nextReport = 0;
    TModuleRunResult result = RunModule(module, boards, info, limits, [&](std::size_t done) {
        childStarted = true;
        if (const uint64_t now = CoarseMs(); now >= nextReport) {
            nextReport = now + kModuleWatchMs;
            Report r;
            r.kind = kProgress;
            r.done = done;
            Send(r);
        }
    });
    Report r;
    r.kind = kResult;
    r.failed = result.Failed ? 1 : 0;
    r.stop = static_cast<uint8_t>(result.Stop);
    r.created = result.Created ? 1 : 0;
    r.wrote = result.Wrote ? 1 : 0;
    r.interrupt = result.Interrupt;
    Send(r);
    _exit(0);
}

// What the child has told so far.
struct Reports {
    std::string pending;  // a record not yet whole
    uint64_t done = 0;
    bool haveResult = false;
    Report result;
    bool exited = false;
    bool started = false;

    // Reads what the child has sent; false at the end of the pipe.
    bool Read(int fd) {
        char buf[4096];
        ssize_t n;
        do {
            n = read(fd, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t at = 0;
        for (; at + sizeof(Report) <= pending.size(); at += sizeof(Report)) {
            Report r;
            std::memcpy(&r, pending.data() + at, sizeof r);
            if (r.kind == kProgress) {
                done = r.done;
            } else if (r.kind == kResult) {
                result = r;
                haveResult = true;
            } else if (r.kind == kExited) {
                exited = true;
                started = r.started != 0;
            }
        }
        pending.erase(0, at);
        return true;
    }
};

// The parent's hold on the child: however the run ends, an exception from
// the watch included, the pipe is closed and no child is left behind. While
// it runs, the child stops and continues with the program.
struct ChildProcess {
    pid_t pid;
    int fd;
    bool reaped = false;
    int status = 0;

    ChildProcess(pid_t child, int pipe) : pid(child), fd(pipe) {
        // The child makes its own group too; whichever comes first, a stop
        // of the program reaches the group from here on.
        setpgid(pid, pid);
        SetChildGroup(pid);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Kill() { kill(pid, SIGKILL); }
    void Reap() {
        ClearChildGroup();
        if (fd >= 0) close(fd);
        fd = -1;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
    }
    ~ChildProcess() {
        if (reaped) return;
        Kill();
        Reap();
    }
};

}  // namespace

TModuleRunResult RunModuleInChild(TModuleImage& module, TBoardView boards,
                                  const TDiallingInfoRec& info, const TModuleWatch& watch,
                                  const TModuleProcessLimits& processLimits,
                                  const TModuleLimits& limits) {
    TModuleRunResult result;
    result.OutputPath = module.StoreOutputPath(info.OutputPath);
    result.Stop = TModuleStop::Died;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    // The child starts with the pages it shares with this process; what it
    // adds beyond them is the module's own.
    const uint64_t inherited = StatmBytes("/proc/self/statm", 1);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) ChildMain(fds[1], parent, module, boards, info, processLimits, limits);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return result;
    }

    // Without the screen nothing passes Ctrl-Z on to the child: this does.
    const TChildFollowsStops followStops;
    ChildProcess child(pid, fds[0]);
    Reports reports;
    bool cancelled = false;
    bool tooBig = false;
    const std::string statm = "/proc/" + std::to_string(pid) + "/statm";
    pollfd p{child.fd, POLLIN, 0};
    for (;;) {
        if (poll(&p, 1, kModuleWatchMs) > 0 && !reports.Read(child.fd)) break;
        // Code that rewrites itself makes the emulator translate it again and
        // again; its buffer would fill a gigabyte before it starts over.
        if (inherited > 0 && StatmBytes(statm.c_str(), 1) > inherited + processLimits.ResidentGrowth) {
            child.Kill();
            tooBig = true;
            break;
        }
        // The watch may ask the user whether to stop, for as long as the
        // user takes: the child waits meanwhile, so that neither its output
        // nor its memory moves on unwatched. A stop said is a stop, whatever
        // the child had done by then.
        HoldChildGroup();
        if (!watch(static_cast<std::size_t>(reports.done))) {
            child.Kill();
            cancelled = true;
            break;
        }
        ReleaseChildGroup();
    }
    child.Reap();

    const int status = child.status;
    if (cancelled) {
        result.Stop = TModuleStop::Cancelled;
    } else if (reports.haveResult && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.Failed = reports.result.failed != 0;
        result.Stop = static_cast<TModuleStop>(reports.result.stop);
        result.Created = reports.result.created != 0;
        result.Wrote = reports.result.wrote != 0;
        result.Interrupt = reports.result.interrupt;
    } else if (tooBig) {
        result.Stop = TModuleStop::MemoryLimit;
    } else if (reports.exited) {
        result.Stop = reports.started ? TModuleStop::Died : TModuleStop::NoRoom;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
        result.Stop = TModuleStop::CpuLimit;
    }
    return result;
}
