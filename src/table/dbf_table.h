// A record-at-a-time reader for dBASE III table files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum : uint16_t {
    dbOk = 0,
    dbNoMemory = 1,
    dbFieldNotFound = 2,
    dbAlreadyOpen = 4,
    dbFileNotFound = 5,
    dbShortRead = 6,
    dbNotOpen = 7,
    dbSeekError = 8,
    dbOutOfRange = 10,
    // The operating system failed on the file (only for a table that asked,
    // with ReturnOsErrors, to be told rather than end the program).
    dbOsError = 11,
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
    explicit TDbfTable(std::string_view fileName);  // Init
    ~TDbfTable();                                   // Done
    TDbfTable(const TDbfTable&) = delete;
    TDbfTable& operator=(const TDbfTable&) = delete;

    void Open();
    void Close();
    // The header's lengths and count and the file's size; all zero when the
    // table is not open.
    TDbfShape Shape() const;

    // An operating-system failure on the file (EIO, a lost disk) ends the
    // program through RuntimeError, unless this was called before Open: then
    // it leaves Status dbOsError, with the system's code in OsError and the
    // file in OsErrorPath, for the caller to hand on. For code that reads on
    // a thread of its own and must not end the program from there.
    void ReturnOsErrors();
    void GoTo(int32_t n);
    void First();
    void Next();
    std::string GetField(std::string_view name);
    bool FieldStartsWith(std::string_view name, std::string_view text);
    bool Locate(std::string_view name, std::string_view text);
    bool LocateNext(std::string_view name, std::string_view text);

    std::string FileName;
    uint16_t FieldCount = 0;
    uint16_t Status = dbOk;
    uint8_t Deleted = 0;
    bool IsOpen = false;
    int32_t RecNo = 0;
    int32_t RecCount = 0;
    int OsError = 0;
    std::string OsErrorPath;

    // Fast path for bulk loaders: resolve a field once, then read its value
    // from each record without a name search. Lookup sets Status as the field
    // lookup does (dbOk or dbFieldNotFound); FieldValue is the GetField text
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
    bool exitOnOsError_ = true;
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

// Whether two file names are one data file to ResolveDataFile: equal but for
// the letter case of A-Z.
bool SameDataFileName(std::string_view a, std::string_view b);

// Called once before any fatal report, so that the screen is restored first.
// The program registers the terminal backend's restore.
using FatalCleanup = void (*)();
void SetFatalCleanup(FatalCleanup fn);

// The program's one way out on a fatal failure: the registered cleanup (once),
// then "bbsview: " and the report as one line on stderr, then exit(code).
[[noreturn]] void FatalExit(std::string_view report, int code);

// Reports an operating-system failure on a data file (one line on stderr with
// the file name and the system's error text) and ends the program, after the
// registered cleanup, with the run-time error's exit code: 2 on the screen,
// as the program has always ended there; the command line sets 1, its code
// for a file that could not be read (2 is its code for a wrong command line).
[[noreturn]] void RuntimeError(std::string_view fileName, int err);
void SetRuntimeErrorExitCode(int code);
