// A record-at-a-time reader for dBASE III table files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/os_failure.h"

// The outcome of a table operation.
enum class TDbfStatus : uint16_t {
    Ok = 0,
    NoMemory = 1,
    FieldNotFound = 2,
    AlreadyOpen = 4,
    FileNotFound = 5,
    ShortRead = 6,
    NotOpen = 7,
    SeekError = 8,
    OutOfRange = 10,
    // The operating system failed on the file (EIO, a lost disk): OsError
    // and OsErrorPath tell which failure on which file.
    OsError = 11,
};

// The layout of an open table as its header gives it.
struct TDbfShape {
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint32_t recordCount = 0;  // as the header claims it
    int64_t fileSize = 0;
};

// One table file. Every operation leaves its outcome in Status; the public
// fields are read directly by callers, as the scans compare RecNo and RecCount.
class TDbfTable {
  public:
    explicit TDbfTable(std::string_view fileName);
    ~TDbfTable();
    TDbfTable(const TDbfTable&) = delete;
    TDbfTable& operator=(const TDbfTable&) = delete;

    void Open();
    void Close();
    // The header's lengths and count and the file's size; all zero when the
    // table is not open.
    TDbfShape Shape() const;

    void GoTo(int32_t n);
    void First();
    void Next();
    std::string GetField(std::string_view name);
    bool FieldStartsWith(std::string_view name, std::string_view text);
    bool Locate(std::string_view name, std::string_view text);
    bool LocateNext(std::string_view name, std::string_view text);

    std::string FileName;
    uint16_t FieldCount = 0;
    TDbfStatus Status = TDbfStatus::Ok;
    uint8_t Deleted = 0;
    bool IsOpen = false;
    int32_t RecNo = 0;
    int32_t RecCount = 0;
    // The last operating-system failure (Status TDbfStatus::OsError): the system's code
    // and the file opened. The reader never ends the program; its caller
    // hands the failure on (Failure) to the one place that reports it.
    int OsError = 0;
    std::string OsErrorPath;
    TOsFailure Failure() const { return {OsErrorPath, OsError}; }

    // Fast path for bulk loaders: resolve a field once, then read its value
    // from each record without a name search. Lookup sets Status as the field
    // lookup does (TDbfStatus::Ok or TDbfStatus::FieldNotFound); FieldValue is the GetField text
    // (trailing NULs and blanks removed) as a view into the record buffer, valid
    // until the next read, and empty for a field not found or a closed table.
    struct FieldRef {
        uint16_t offset = 0;
        uint8_t length = 0;
        bool found = false;
    };
    FieldRef Lookup(std::string_view name);
    std::string_view FieldValue(FieldRef field) const;

    // Descriptor k (from 1 to FieldCount) by position, for tools that list
    // every column; empty name and a not-found reference outside that range.
    std::string FieldName(uint16_t k) const;
    FieldRef FieldAt(uint16_t k) const;

  private:
    void TakeOsError(const std::string& path, int error);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a regular file (or a link to one) exists at the path, found with
// ResolveDataFile's case-insensitive rule.
bool FileExists(std::string_view path);

// Data files come from DOS media with names such as BBS.DBF: the exact path
// wins; otherwise the entry of its directory whose name equals the last
// component ignoring ASCII case (of several such, the first in byte order, so
// the choice never depends on the directory's own order). Returns the path
// unchanged when neither exists.
std::string ResolveDataFile(std::string_view path);

// Opens a data file for reading without waiting on it: a descriptor (close
// it), or -1 with errno set. Only a regular file is a data file: a FIFO,
// a device, a socket or a folder under a data file's name gives -1 and
// EINVAL, as a file that cannot be read, and no open ever blocks on it.
int OpenRegularFile(const std::string& path);

// Whether two file names are one data file to ResolveDataFile: equal but for
// the letter case of A-Z.
bool SameDataFileName(std::string_view a, std::string_view b);
