// The guarded writer: every file the user names (an export's, the special
// export's, a module's output) is written through it.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "model/issue.h"

inline constexpr const char* kIssueFileError = "The output path is a file of the list";

// Why Open gave no file.
enum class TOutputRefusal : unsigned char {
    None,
    IssueFile,  // a file of the issue, a module, or another protected file
    NotAFile,   // a FIFO, a socket or a folder: nothing to hold an export
    System,     // the system would not (Error() says why), a read-only file included
};

// What the new contents start from.
enum class TOutputStart : unsigned char {
    Empty,    // nothing: the writer makes the whole file
    // The earlier file, for a child that may open it rather than create it:
    // a temporary file starts as a copy of it (or empty, when it cannot be
    // read), and a file written in place is not cut.
    Earlier,
};

// How a write of a whole file ended, for the caller's message.
struct TOutputOutcome {
    bool Written = false;
    TOutputRefusal Refusal = TOutputRefusal::None;
    int Error = 0;
    // Not written, and what was at the name is gone (it was written in place).
    bool Incomplete = false;
    explicit operator bool() const { return Written; }
};

class TOutputFile {
  public:
    TOutputFile() = default;
    // An output neither committed nor discarded is discarded.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Opens the path (bytes as the file system takes them) for new contents.
    // The target is the file an open would reach, links followed. It is
    // refused when it is a file of the issue (or of alsoProtected), a FIFO,
    // a socket or a folder, or a file the user may not write; nothing blocks.
    // The bytes go to a temporary file beside the target, which Commit
    // renames over it with the replaced file's mode (less its setuid and
    // setgid bits, which a file written in place loses too); where no temporary file
    // can be made (a folder that takes no new names, a device) the target
    // itself is written and InPlace() is true.
    bool Open(const std::string& path, const TIssue& issue,
              std::span<const std::string> alsoProtected = {},
              TOutputStart start = TOutputStart::Empty);
    // Writes to a descriptor that is already open (standard output): no
    // temporary file, and the descriptor stays open.
    bool Attach(int fd);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Where the bytes go until Commit: the temporary file, or the target
    // written in place; empty for an attached descriptor.
    const std::string& WritePath() const { return writePath_; }
    bool InPlace() const { return inPlace_; }
    // Opened to start from the earlier file: whether the write path holds
    // its bytes (a copy of it, or the file itself written in place); false
    // when there was none, or it could not be read.
    bool HoldsEarlier() const { return holdsEarlier_; }
    TOutputRefusal Refusal() const { return refusal_; }
    // The system's error number of the first failure; 0 when none is known.
    int Error() const { return error_; }
    bool Failed() const { return failed_; }

    // Writes all the bytes; false (and Failed()) when the system takes fewer.
    bool Write(const char* p, std::size_t n);
    // Records a failure met elsewhere (a writer that uses WritePath itself).
    void Fail(int error);

    // Closes the file and puts it at the target's name; false when anything
    // since Open failed, and then the output is discarded.
    bool Commit();
    // Closes the file and drops the new contents: a temporary file is
    // removed, so what was at the name stays; a file made in place by this
    // run is removed too.
    void Discard();
    // After a failed or discarded run: whether what was at the name has been
    // changed (an earlier file written in place), so that the message can
    // say the file is incomplete rather than unchanged.
    bool TargetChanged() const { return targetChanged_; }
    // Commits, and tells how the file ended up.
    TOutputOutcome Finish();

  private:
    bool Refuse(TOutputRefusal why, int error);
    bool OpenTemporary(const struct TWriteTarget& target);
    bool OpenInPlace(const std::string& path, const TIssue& issue,
                     std::span<const std::string> alsoProtected, bool existed,
                     const std::string& resolved);
    void Reset();
    bool CloseDescriptor();

    int fd_ = -1;
    bool attached_ = false;
    bool inPlace_ = false;
    bool createdInPlace_ = false;
    bool failed_ = false;
    bool targetChanged_ = false;
    bool holdsEarlier_ = false;
    TOutputStart start_ = TOutputStart::Empty;
    int error_ = 0;
    TOutputRefusal refusal_ = TOutputRefusal::None;
    std::string writePath_;
    std::string target_;  // the name the temporary file is renamed to
    bool temporary_ = false;
};
