#include "ui/ncurses/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "base/child_group.h"
#include "base/pending_files.h"

namespace ui {

namespace {

// Handlers cannot reach any object, so what they need lives here.

// What giving the terminal back takes, armed by its owner.
std::atomic<bool> g_armed{false};
char g_restoreBytes[512];
size_t g_restoreLen = 0;
struct termios g_restoreModes {};
bool g_haveModes = false;
term::OrdinaryRestore g_ordinaryRestore = nullptr;
char g_modesOff[64];
size_t g_modesOffLen = 0;

// The process that installed the handlers: a child forked before it resets
// them must neither remove the parent's files nor write to its terminal.
pid_t g_owner = 0;
struct sigaction g_oldActions[NSIG];
bool g_installed[NSIG] = {};
bool g_handlersInstalled = false;
std::terminate_handler g_oldTerminate = nullptr;

// The stop in progress (a term::Stop), and the action SIGTSTP had before.
std::atomic<int> g_stop{static_cast<int>(term::Stop::None)};
struct sigaction g_oldStop {};
bool g_stopsCaught = false;

// The armed bytes and modes, without disarming: a stop gives the terminal
// back and takes it again later.
void DoRestore() {
    term::WriteRaw(g_restoreBytes, g_restoreLen);
    if (g_haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_restoreModes);
}

void OnFatalSignal(int sig) {
    const int saved = errno;
    if (getpid() == g_owner) {
        // An export cut off here leaves no temporary file behind.
        pending_files::UnlinkAll();
        term::RestoreFromSignal();
    }
    // SA_RESETHAND has put the default action back and the signal stays
    // blocked until this handler returns: the re-raised signal then ends the
    // process with the status a parent expects (a fault re-runs the faulting
    // instruction, which now ends it).
    raise(sig);
    errno = saved;
}

[[noreturn]] void OnTerminate() {
    RestoreTerminal();
    if (g_oldTerminate != nullptr) g_oldTerminate();
    std::abort();
}

void OnStop(int);

void CatchStop() {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read waiting for a key returns, so the screen comes
    // back at once on fg instead of at the next key.
    sa.sa_flags = 0;
    sigaction(SIGTSTP, &sa, nullptr);
}

// Ctrl-Z typed (the backend gives the terminal back and raises the signal)
// or a SIGTSTP from outside (the terminal is given back here): stop, and
// once continued leave the taking back to ordinary code.
void OnStop(int) {
    const int saved = errno;
    int none = static_cast<int>(term::Stop::None);
    if (g_armed.load() &&
        g_stop.compare_exchange_strong(none, static_cast<int>(term::Stop::BySignal))) {
        DoRestore();
    }
    // The terminal is the shell's now; a module's child, in a process group
    // of its own, stops with the program and goes on with it after fg.
    StopChildGroup();
    StopWithDefaultAction();
    CatchStop();
    ContinueChildGroup();
    errno = saved;
}

}  // namespace

std::span<const int> EndingSignals() {
    static const std::vector<int> kSignals = [] {
        std::vector<int> v = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) v.push_back(sig);
        return v;
    }();
    return kSignals;
}

void InstallFatalSignalHandlers() {
    if (g_handlersInstalled) return;
    g_owner = getpid();
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : EndingSignals()) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // A signal the parent chose to ignore (nohup) stays ignored.
        g_installed[sig] = old.sa_handler != SIG_IGN;
        if (g_installed[sig]) sigaction(sig, &sa, &g_oldActions[sig]);
    }
    g_oldTerminate = std::set_terminate(OnTerminate);
    g_handlersInstalled = true;
}

void RemoveFatalSignalHandlers() {
    if (!g_handlersInstalled) return;
    for (int sig : EndingSignals()) {
        if (g_installed[sig]) sigaction(sig, &g_oldActions[sig], nullptr);
        g_installed[sig] = false;
    }
    std::set_terminate(g_oldTerminate);
    g_oldTerminate = nullptr;
    g_handlersInstalled = false;
}

void RestoreTerminal() {
    if (!g_armed.exchange(false)) return;
    if (g_ordinaryRestore != nullptr) {
        term::WriteRaw(g_modesOff, g_modesOffLen);
        g_ordinaryRestore();
    } else {
        DoRestore();
    }
}

namespace term {

void ArmRestore(std::string_view bytes, const struct termios* modes) {
    g_armed = false;
    g_restoreLen = std::min(bytes.size(), sizeof g_restoreBytes);
    std::memcpy(g_restoreBytes, bytes.data(), g_restoreLen);
    g_haveModes = modes != nullptr;
    if (modes != nullptr) g_restoreModes = *modes;
    g_armed = true;
}

void DisarmRestore() {
    g_armed = false;
}

bool RestoreFromSignal() {
    if (!g_armed.exchange(false)) return false;
    // Stopped: the shell has the terminal already; writing the way back
    // again would move its cursor.
    if (g_stop.load() == static_cast<int>(Stop::None)) DoRestore();
    return true;
}

void SetOrdinaryRestore(OrdinaryRestore fn, std::string_view modesOff) {
    g_ordinaryRestore = fn;
    g_modesOffLen = fn != nullptr ? std::min(modesOff.size(), sizeof g_modesOff) : 0;
    if (g_modesOffLen > 0) std::memcpy(g_modesOff, modesOff.data(), g_modesOffLen);
}

bool TerminalHeld() {
    return g_ordinaryRestore != nullptr;
}

bool CatchStops() {
    if (g_stopsCaught) return true;
    sigaction(SIGTSTP, nullptr, &g_oldStop);
    // A parent that ignores it (no job control) keeps it ignored.
    if (g_oldStop.sa_handler == SIG_IGN) return false;
    CatchStop();
    g_stopsCaught = true;
    return true;
}

void ReleaseStops() {
    if (g_stopsCaught) sigaction(SIGTSTP, &g_oldStop, nullptr);
    g_stopsCaught = false;
}

bool StopsCaught() {
    return g_stopsCaught;
}

void MarkStoppingByCurses() {
    g_stop = static_cast<int>(Stop::ByCurses);
}

Stop TakeStop() {
    return static_cast<Stop>(g_stop.exchange(static_cast<int>(Stop::None)));
}

void WriteRaw(const char* bytes, std::size_t len) {
    size_t done = 0;
    while (done < len) {
        const ssize_t n = write(STDOUT_FILENO, bytes + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void WriteRaw(std::string_view bytes) {
    WriteRaw(bytes.data(), bytes.size());
}

}  // namespace term

}  // namespace ui
