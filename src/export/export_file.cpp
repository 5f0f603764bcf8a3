#include "export/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

TExportFile::~TExportFile() {
    Close();
}

bool TExportFile::Create(const char* name) {
    Close();
    failed_ = false;
    len_ = 0;
    if (!buf_) buf_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buf_) {
        failed_ = true;
        return false;
    }
    do {
        fd_ = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        failed_ = true;
        buf_.reset();
        return false;
    }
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
            failed_ = true;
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
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    len_ = 0;
    buf_.reset();
    return !failed_;
}
