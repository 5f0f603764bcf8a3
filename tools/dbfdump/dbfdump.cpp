// bbsview-dbfdump: prints a dBASE III table as tab-separated text, through
// the same reader the viewer uses, so what it shows is what the viewer sees.
//
//   bbsview-dbfdump [--all] TABLE
//
// The first line holds the field names; then one line per live record. With
// --all every record is printed, deleted ones too, behind a leading column
// that holds "*" for a deleted record and is empty for a live one and on the
// name line. A tab, line end or backslash in a value is written \t, \n, \r
// or \\, any other control byte \xNN, so that a record stays one line of
// its fields and no byte of a table reaches a terminal as a command.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "base/backslash_escape.h"
#include "table/dbf_table.h"

#ifndef BBSVIEW_VERSION
#error "BBSVIEW_VERSION must give the project's version"
#endif

namespace {

const char* StatusText(const TDbfTable& table) {
    switch (table.Status) {
        case TDbfStatus::OsError:
            return std::strerror(table.OsError);
        case TDbfStatus::NoMemory:
            return "out of memory";
        case TDbfStatus::FileNotFound:
            return "no such table";
        case TDbfStatus::ShortRead:
            return "file is shorter than its header says";
        case TDbfStatus::SeekError:
            return "cannot position in file";
        default:
            return "cannot read table";
    }
}

// Lines are gathered and handed to stdio a megabyte at a time: a call per
// field was most of the time of a big table's dump.
std::string gOut;
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

void Flush() {
    std::fwrite(gOut.data(), 1, gOut.size(), stdout);
    gOut.clear();
}

void AppendEscaped(unsigned char byte) {
    char escape[4];
    gOut.append(escape, BackslashEscape(byte, escape));
}

// Whether eight bytes hold one to escape, tested on the word at once: the
// scan of every value costs little next to copying it.
[[gnu::always_inline]] inline bool WordNeedsEscape(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    const auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const uint64_t below20 = (w - kOnes * 0x20) & ~w & kHigh;
    return (below20 | hasZero(w ^ (kOnes * 0x7F)) | hasZero(w ^ (kOnes * '\\'))) != 0;
}

// Short values are the common case: they are tested in one or two words of
// overlapping loads rather than byte by byte.
[[gnu::always_inline]] inline bool ValueNeedsEscape(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
        uint64_t w;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (WordNeedsEscape(w)) return true;
        }
        std::memcpy(&w, p + n - 8, 8);
        return WordNeedsEscape(w);
    }
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return WordNeedsEscape(lo | uint64_t{hi} << 32);
    }
    if (n == 0) return false;
    // Bytes 0, n/2 and n-1 cover a value of one to three; the rest of the
    // word is a letter that needs nothing.
    const auto at = [p](std::size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    return WordNeedsEscape(at(0) | at(n / 2) << 8 | at(n - 1) << 16 | 0x4141414141000000u);
}

// A value as one field of a line. Most values need no escape and are
// appended whole, as fast as before.
[[gnu::always_inline]] inline void Put(std::string_view s) {
    if (!ValueNeedsEscape(s)) {
        gOut.append(s);
        return;
    }
    std::size_t done = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (!NeedsBackslashEscape(byte)) continue;
        gOut.append(s.substr(done, i - done));
        AppendEscaped(byte);
        done = i + 1;
    }
    gOut.append(s.substr(done));
}

void PutRecord(const TDbfTable& table, const std::vector<TDbfTable::FieldRef>& fields, bool all) {
    if (all) gOut.append(table.Deleted == '*' ? "*\t" : "\t");
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) gOut.push_back('\t');
        Put(table.FieldValue(fields[k]));
    }
    gOut.push_back('\n');
    if (gOut.size() >= kFlushAt) Flush();
}

// The name it is installed under: Debian's dbf tools already have a dbfdump.
constexpr const char* kName = "bbsview-dbfdump";

constexpr const char* kUsage =
    "Usage: bbsview-dbfdump [--all] TABLE\n"
    "Prints a dBASE III table as tab-separated text: a line of field names,\n"
    "then one line per live record, read as bbsview reads it. TABLE may be\n"
    "given without its .dbf ending. A tab, line feed, carriage return or\n"
    "backslash in a value is written \\t, \\n, \\r or \\\\, another control\n"
    "byte as \\xNN (two hexadecimal digits).\n"
    "\n"
    "  --all      every record, deleted ones too, behind a first column that\n"
    "             holds * for a deleted one\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 done; 1 the table could not be read, or a wrong command line.\n";

int Usage() {
    std::fprintf(stderr, "%s: a TABLE to print, and only --all beside it\n", kName);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kName);
    return 1;
}

int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool all = false;
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") return Print(kUsage);
        if (arg == "--version")
            return Print(std::string(kName) + " (bbsview) " + BBSVIEW_VERSION + "\n" +
                         std::string(kCopyrightNotice));
        if (arg == "--all") {
            all = true;
        } else if (name == nullptr && !arg.starts_with("--")) {
            name = argv[i];
        } else {
            return Usage();
        }
    }
    if (name == nullptr) return Usage();

    TDbfTable table(name);
    table.Open();
    if (table.Status != TDbfStatus::Ok) {
        std::fprintf(stderr, "%s: %s: %s\n", kName, table.FileName.c_str(), StatusText(table));
        return 1;
    }

    gOut.reserve(kFlushAt + 4096);
    std::vector<TDbfTable::FieldRef> fields;
    if (all) gOut.push_back('\t');
    for (uint16_t k = 1; k <= table.FieldCount; ++k) {
        if (k > 1) gOut.push_back('\t');
        Put(table.FieldName(k));
        fields.push_back(table.FieldAt(k));
    }
    gOut.push_back('\n');

    // The record a scan stopped at; GoTo leaves RecNo on the last good one.
    int32_t stop = 0;
    if (all) {
        for (int64_t n = 1; n <= INT32_MAX; ++n) {
            stop = static_cast<int32_t>(n);
            table.GoTo(stop);
            if (table.Status != TDbfStatus::Ok) break;
            PutRecord(table, fields, all);
        }
    } else {
        for (table.First(); table.Status == TDbfStatus::Ok; table.Next())
            PutRecord(table, fields, all);
        stop = table.RecNo;
    }
    Flush();

    // A scan ends normally past the last record; anything else means the file
    // is damaged, and the rows above are all that could be read.
    int rc = 0;
    if (table.Status != TDbfStatus::OutOfRange && table.Status != TDbfStatus::Ok) {
        std::fprintf(stderr, "%s: %s: record %ld: %s\n", kName, table.FileName.c_str(),
                     static_cast<long>(stop), StatusText(table));
        rc = 1;
    }
    table.Close();
    if (std::fflush(stdout) != 0) rc = 1;
    return rc;
}
