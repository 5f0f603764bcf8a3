#include "base/child_group.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace {

// Read by signal handlers: lock-free atomics only.
std::atomic<pid_t> g_group{0};
std::atomic<bool> g_held{false};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void Signal(int sig) {
    const pid_t group = g_group.load();
    if (group > 0) kill(-group, sig);
}

void OnStopSignal(int);

void CatchStops() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &sa, nullptr);
}

// The child first, so that it never runs on while the program is stopped;
// then the program stops as the default action would, and once continued
// lets the child go on.
void OnStopSignal(int) {
    const int saved = errno;
    StopChildGroup();
    StopWithDefaultAction();
    CatchStops();
    ContinueChildGroup();
    errno = saved;
}

}  // namespace

void StopWithDefaultAction() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    raise(SIGTSTP);
    // Pending while the handler runs; unblocking it stops the process here.
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

void SetChildGroup(pid_t group) {
    g_held = false;
    g_group = group;
}

void ClearChildGroup() {
    g_group = 0;
    g_held = false;
}

void HoldChildGroup() {
    // Held before it is stopped: a continue of the program in between must
    // not let it go.
    g_held = true;
    Signal(SIGSTOP);
}

void ReleaseChildGroup() {
    g_held = false;
    Signal(SIGCONT);
}

void StopChildGroup() {
    Signal(SIGSTOP);
}

void ContinueChildGroup() {
    if (!g_held.load()) Signal(SIGCONT);
}

TChildFollowsStops::TChildFollowsStops() {
    struct sigaction now {};
    if (sigaction(SIGTSTP, nullptr, &now) != 0) return;
    if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
    CatchStops();
    installed_ = true;
}

TChildFollowsStops::~TChildFollowsStops() {
    if (!installed_) return;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
}
