#include "base/pending_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace pending_files {

namespace {

// A handful is plenty: one export writes one file at a time.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 set
    char path[PATH_MAX];
};
Slot g_slots[8];

void OnSignal(int sig) {
    const int saved = errno;
    UnlinkAll();
    // SA_RESETHAND put the default action back; it ends the process once this
    // handler returns and the signal is unblocked.
    raise(sig);
    errno = saved;
}

}  // namespace

bool Add(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= PATH_MAX) return false;
    for (Slot& s : g_slots) {
        int expected = 0;
        if (!s.state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(s.path, path, n + 1);
        s.state.store(2);
        return true;
    }
    return false;
}

void Remove(const char* path) {
    for (Slot& s : g_slots) {
        if (s.state.load() == 2 && std::strcmp(s.path, path) == 0) {
            s.state.store(0);
            return;
        }
    }
}

void UnlinkAll() {
    for (Slot& s : g_slots) {
        int expected = 2;
        // Taken, so that a second signal does not unlink a name that a new
        // file may have been given since.
        if (s.state.compare_exchange_strong(expected, 1)) {
            unlink(s.path);
            s.state.store(0);
        }
    }
}

void UnlinkOnTerminationSignals() {
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : kSignals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
    }
}

}  // namespace pending_files
