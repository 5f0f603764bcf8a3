/*
 * Keeps one heap buffer per open output. Create or Attach opens the output and then Prepare
 * allocates the buffer; the puts append to it, Flush hands it to the output, and Close flushes,
 * commits and frees it. ready_ gates every put, so a failed allocation or write quietly stops all
 * later output.
 */
#include "export/export_file.h"

#include <cerrno>
#include <new>
#include <string>

TExportFile::~TExportFile() {
    Close();
}

bool TExportFile::Prepare() {
    len_ = 0;
    if (!buf_) buf_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buf_) {
        out_.Discard();
        out_.Fail(ENOMEM);
        return false;
    }
    ready_ = true;
    return true;
}

bool TExportFile::Create(const std::string& name, const TIssue& issue) {
    Close();
    return out_.Open(name, issue) && Prepare();
}

bool TExportFile::Attach(int fd) {
    Close();
    return out_.Attach(fd) && Prepare();
}

bool TExportFile::Flush() {
    // len_ is cleared before the write, so a failed write leaves no stale bytes to send again;
    // ready_ takes the write's result.
    const std::size_t n = len_;
    len_ = 0;
    ready_ = out_.Write(buf_.get(), n);
    return ready_;
}

void TExportFile::PutLarge(std::string_view s) {
    if (!ready_) return;
    if (Flush()) ready_ = out_.Write(s.data(), s.size());
}

bool TExportFile::Close() {
    if (!out_.IsOpen()) return !out_.Failed();
    if (ready_ && len_ > 0) Flush();
    const bool ok = out_.Commit();
    Release();
    return ok;
}

void TExportFile::Discard() {
    out_.Discard();
    Release();
}

void TExportFile::Release() {
    ready_ = false;
    len_ = 0;
    buf_.reset();
}
