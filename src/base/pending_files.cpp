#include "base/pending_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace pending_files {

namespace {

// A handful is plenty: one export writes one file at a time.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 set
    char path[PATH_MAX];
    const char* name = nullptr;  // within path
    int dir = -1;
};
Slot g_slots[8];

// Empties a slot that was taken (state 1); unlinks its file first if asked.
void Release(Slot& s, bool unlinkFile) {
    if (unlinkFile) unlinkat(s.dir, s.name, 0);
    close(s.dir);
    s.dir = -1;
    s.state.store(0);
}

}  // namespace

bool Add(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n == 0 || n >= PATH_MAX) return false;
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash == nullptr ? "."
                               : slash == path  ? "/"
                                                : std::string(path, slash);
    for (Slot& s : g_slots) {
        int expected = 0;
        if (!s.state.compare_exchange_strong(expected, 1)) continue;
        s.dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (s.dir < 0) {
            s.state.store(0);
            return false;
        }
        std::memcpy(s.path, path, n + 1);
        s.name = s.path + (slash == nullptr ? 0 : slash - path + 1);
        s.state.store(2);
        return true;
    }
    return false;
}

int MakeRegistered(char* templ, int flags) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const int fd = mkostemp(templ, flags);
    const int made = errno;
    if (fd >= 0) Add(templ);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = made;
    return fd;
}

void Remove(const char* path) {
    for (Slot& s : g_slots) {
        int expected = 2;
        if (s.state.load() == 2 && std::strcmp(s.path, path) == 0 &&
            s.state.compare_exchange_strong(expected, 1)) {
            Release(s, false);
            return;
        }
    }
}

void UnlinkAll() {
    for (Slot& s : g_slots) {
        int expected = 2;
        // Taken, so that a second signal does not unlink a name that a new
        // file may have been given since.
        if (s.state.compare_exchange_strong(expected, 1)) Release(s, true);
    }
}

}  // namespace pending_files
