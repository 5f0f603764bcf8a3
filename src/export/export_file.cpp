#include "export/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

TExportFile::~TExportFile() {
    Close();
}

namespace {

int OpenRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool TExportFile::Create(const char* name) {
    if (!Prepare()) return false;
    struct stat st {};
    const bool absent = ::lstat(name, &st) != 0 && errno == ENOENT;
    if (absent || S_ISREG(st.st_mode)) {
        const std::string path(name);
        const std::size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string temp = dir + "." + base + ".XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0) {
            // The file the user finds has the mode a plain create would give it.
            ::fchmod(fd, absent ? NewFileMode() : (st.st_mode & 07777));
            fd_ = fd;
            temp_ = std::move(temp);
            target_ = path;
            return true;
        }
        // A folder that takes no new names may still let the file be
        // rewritten where it is.
    }
    return OpenInPlace(name);
}

bool TExportFile::Prepare() {
    Close();
    failed_ = false;
    error_ = 0;
    len_ = 0;
    if (!buf_) buf_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buf_) SetFailed(ENOMEM);
    return !failed_;
}

bool TExportFile::Attach(int fd) {
    if (!Prepare()) return false;
    fd_ = fd;
    attached_ = true;
    return true;
}

bool TExportFile::OpenInPlace(const char* name) {
    // O_NONBLOCK: opening a FIFO without a reader must not wait forever.
    fd_ = OpenRetrying(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    int error = errno;
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        error = 0;  // no system error: the program refuses such a file itself
    }
    if (fd_ < 0) {
        SetFailed(error);
        buf_.reset();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool TExportFile::WriteAll(const char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, p + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk, a size limit or an I/O error: the bytes that made it
            // stay in the file, the rest of the run is dropped.
            SetFailed(w < 0 ? errno : EIO);
            return false;
        }
    }
    return true;
}

bool TExportFile::Flush() {
    const std::size_t n = len_;
    len_ = 0;
    return WriteAll(buf_.get(), n);
}

void TExportFile::PutLarge(std::string_view s) {
    if (failed_ || fd_ < 0) return;
    if (Flush()) WriteAll(s.data(), s.size());
}

bool TExportFile::Close() {
    if (fd_ < 0) return !failed_;
    if (!failed_ && len_ > 0) Flush();
    // A close that reports an error (EINTR included) may have lost data that
    // the system had not written yet; the descriptor is gone either way.
    // An attached descriptor is not ours to close.
    if (!attached_ && ::close(fd_) != 0) SetFailed(errno);
    fd_ = -1;
    attached_ = false;
    if (!temp_.empty()) {
        if (failed_ || ::rename(temp_.c_str(), target_.c_str()) != 0) {
            SetFailed(errno);
            ::unlink(temp_.c_str());
        }
    }
    Release();
    return !failed_;
}

void TExportFile::Discard() {
    failed_ = true;
    Close();
}

void TExportFile::Release() {
    temp_.clear();
    target_.clear();
    len_ = 0;
    buf_.reset();
}
