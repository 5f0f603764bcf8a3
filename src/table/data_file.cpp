// Locating data files that were copied from DOS media, where names are
// usually upper case (BBS.DBF) while the program asks for "bbs.dbf".
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <string_view>

#include "base/ascii.h"
#include "table/dbf_table.h"

bool SameDataFileName(std::string_view a, std::string_view b) {
    return ascii::SameLetters(a, b);
}

std::string ResolveDataFile(std::string_view path) {
    std::string exact(path);
    struct stat st;
    if (exact.empty() || ::stat(exact.c_str(), &st) == 0) return exact;

    size_t slash = exact.rfind('/');
    std::string dir = slash == std::string::npos ? "." : exact.substr(0, slash + 1);
    std::string_view last =
        std::string_view(exact).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last.empty()) return exact;

    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return exact;
    // Several names that differ only in case: take the first in byte order, so
    // the choice does not depend on the order the directory lists them in.
    std::string best;
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (!SameDataFileName(name, last)) continue;
        if (!found || name < best) {
            best.assign(name);
            found = true;
        }
    }
    ::closedir(d);
    if (!found) return exact;
    return (slash == std::string::npos ? std::string() : dir) + best;
}

bool FileExists(std::string_view path) {
    std::string resolved = ResolveDataFile(path);
    struct stat st;
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = st.st_mode == 0 ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait anyway; cleared for the readers
    // that wrap the descriptor in a stream.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
