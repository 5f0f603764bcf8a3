#include "output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "base/file_path.h"
#include "base/pending_files.h"

namespace {

// The temporary file is named after its target, so that one left by a
// power cut says what it was; a name near the system's limit gets a short one.
std::string TemporaryName(const std::string& dir, const std::string& name) {
    const std::string folder = dir == "/" ? dir : dir + "/";
    if (name.size() + 8 <= NAME_MAX) return folder + "." + name + ".XXXXXX";
    return folder + ".bbsview-XXXXXX";
}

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

// The user may not write it: the system says so, or no one may (root is let
// through by the system, but a write-protected file is meant to stay).
bool WriteProtected(const std::string& path, const struct stat& st) {
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

// The mode a replaced file keeps: its permissions and sticky bit, not the
// setuid and setgid bits, which new contents must not inherit (as cp drops
// them).
mode_t PlainMode(const struct stat& st) {
    return st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
}

bool HoldsNoExport(const struct stat& st) {
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode);
}

// Copies the file at path into the descriptor, only when it is still the
// file that was checked (old); false, with errno, when it cannot be done.
bool CopyEarlier(const std::string& path, const struct stat& old, int to) {
    const int from = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                                    O_CLOEXEC, 0);
    if (from < 0) return false;
    struct stat st {};
    bool ok = ::fstat(from, &st) == 0;
    if (ok && (st.st_dev != old.st_dev || st.st_ino != old.st_ino || !S_ISREG(st.st_mode))) {
        errno = EAGAIN;
        ok = false;
    }
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                ok = false;
            } else {
                done += w;
            }
        }
    }
    const int error = errno;
    ::close(from);
    if (!ok) {
        errno = error;
        return false;
    }
    return ::lseek(to, 0, SEEK_SET) == 0;
}

}  // namespace

TOutputFile::~TOutputFile() {
    if (fd_ >= 0) Discard();
}

void TOutputFile::Reset() {
    if (fd_ >= 0) Discard();
    attached_ = inPlace_ = createdInPlace_ = failed_ = targetChanged_ = temporary_ = false;
    holdsEarlier_ = false;
    start_ = TOutputStart::Empty;
    error_ = 0;
    refusal_ = TOutputRefusal::None;
    writePath_.clear();
    target_.clear();
}

bool TOutputFile::Refuse(TOutputRefusal why, int error) {
    refusal_ = why;
    Fail(error);
    return false;
}

void TOutputFile::Fail(int error) {
    if (!failed_) error_ = error;
    failed_ = true;
}

bool TOutputFile::Attach(int fd) {
    Reset();
    fd_ = fd;
    attached_ = true;
    return true;
}

bool TOutputFile::Open(const std::string& path, const TIssue& issue,
                       std::span<const std::string> alsoProtected, TOutputStart start) {
    Reset();
    start_ = start;
    const std::optional<TWriteTarget> target = ResolveWriteTarget(path);
    // A path that resolves to no file in an existing folder cannot be
    // created; the open in place below says why, and checks what it opened.
    if (target && issue.IsIssueFile(*target, alsoProtected))
        return Refuse(TOutputRefusal::IssueFile, 0);
    if (target && target->Exists) {
        if (HoldsNoExport(target->Stat))
            return Refuse(TOutputRefusal::NotAFile, S_ISDIR(target->Stat.st_mode) ? EISDIR : 0);
        if (S_ISREG(target->Stat.st_mode) && WriteProtected(target->Path(), target->Stat))
            return Refuse(TOutputRefusal::System, EACCES);
    }
    // A device is written where it is; a file gets a temporary one beside it.
    const bool plain = target && (!target->Exists || S_ISREG(target->Stat.st_mode));
    if (plain && OpenTemporary(*target)) return true;
    // Where a file is written in place, a child process that writes it (a
    // module) is given the file itself, not a link to it.
    return OpenInPlace(path, issue, alsoProtected, target && target->Exists,
                       target ? target->Path() : path);
}

bool TOutputFile::OpenTemporary(const TWriteTarget& target) {
    std::string temp = TemporaryName(target.Dir, target.Name);
    const struct stat* old = target.Exists ? &target.Stat : nullptr;
    const int fd = pending_files::MakeRegistered(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The file the user finds has the owner and mode it had, or those a
    // plain create would give it.
    if (old != nullptr) {
        // Only root may give a file away; anyone else keeps it as their own.
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        }
        ::fchmod(fd, PlainMode(*old));
    } else {
        ::fchmod(fd, NewFileMode());
    }
    if (old != nullptr && start_ == TOutputStart::Earlier) {
        holdsEarlier_ = CopyEarlier(target.Path(), *old, fd);
        // A file that cannot be read, or a full disk: the new contents start
        // empty all the same, and the earlier file stays whole until the end.
        if (!holdsEarlier_ && (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)) {
            ::close(fd);
            ::unlink(temp.c_str());
            pending_files::Remove(temp.c_str());
            return false;
        }
    }
    fd_ = fd;
    temporary_ = true;
    writePath_ = std::move(temp);
    target_ = target.Path();
    return true;
}

bool TOutputFile::OpenInPlace(const std::string& path, const TIssue& issue,
                              std::span<const std::string> alsoProtected, bool existed,
                              const std::string& resolved) {
    // Not truncated before it is known to be a file that may be written;
    // O_NONBLOCK: a FIFO that appeared meanwhile must not hold the program.
    const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                                0666);
    if (fd < 0) return Refuse(TOutputRefusal::System, errno);
    struct stat st {};
    TOutputRefusal why = TOutputRefusal::None;
    if (::fstat(fd, &st) != 0)
        why = TOutputRefusal::System;
    else if (HoldsNoExport(st))
        why = TOutputRefusal::NotAFile;
    else if (issue.Holds(st, alsoProtected))
        why = TOutputRefusal::IssueFile;
    if (why != TOutputRefusal::None) {
        const int error = why == TOutputRefusal::System ? errno : 0;
        ::close(fd);
        return Refuse(why, error);
    }
    const bool keep = start_ == TOutputStart::Earlier;
    if (S_ISREG(st.st_mode) && !keep && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return Refuse(TOutputRefusal::System, error);
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_ISUID | S_ISGID)) != 0)
        ::fchmod(fd, PlainMode(st));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    inPlace_ = true;
    createdInPlace_ = S_ISREG(st.st_mode) && !existed;
    holdsEarlier_ = S_ISREG(st.st_mode) && existed && keep;
    // From here on an earlier file is gone whatever happens, unless it was
    // kept for the writer to change.
    targetChanged_ = S_ISREG(st.st_mode) && existed && !keep;
    writePath_ = S_ISREG(st.st_mode) ? resolved : path;
    return true;
}

bool TOutputFile::Write(const char* p, std::size_t n) {
    if (failed_ || fd_ < 0) return false;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, p + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk, a size limit or an I/O error.
            Fail(w < 0 ? errno : EIO);
            return false;
        }
    }
    return true;
}

bool TOutputFile::CloseDescriptor() {
    // A close that reports an error (EINTR included) may have lost data that
    // the system had not written yet; the descriptor is gone either way. An
    // attached descriptor is not ours to close.
    const bool ok = attached_ || ::close(fd_) == 0;
    if (!ok) Fail(errno);
    fd_ = -1;
    return ok;
}

bool TOutputFile::Commit() {
    if (fd_ < 0) return !failed_;
    CloseDescriptor();
    if (failed_) {
        Discard();
        return false;
    }
    if (temporary_) {
        if (::rename(writePath_.c_str(), target_.c_str()) != 0) {
            Fail(errno);
            Discard();
            return false;
        }
        pending_files::Remove(writePath_.c_str());
        temporary_ = false;
    }
    createdInPlace_ = false;
    return true;
}

void TOutputFile::Discard() {
    if (fd_ >= 0) CloseDescriptor();
    failed_ = true;
    if (temporary_) {
        ::unlink(writePath_.c_str());
        pending_files::Remove(writePath_.c_str());
        temporary_ = false;
    } else if (createdInPlace_) {
        ::unlink(writePath_.c_str());
        createdInPlace_ = false;
    }
}

TOutputOutcome TOutputFile::Finish() {
    TOutputOutcome outcome;
    outcome.Written = Commit();
    if (!outcome.Written) {
        outcome.Refusal = refusal_;
        outcome.Error = error_;
        outcome.Incomplete = targetChanged_;
    }
    return outcome;
}
