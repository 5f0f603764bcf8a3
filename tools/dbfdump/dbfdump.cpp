// bbsview-dbfdump: prints a dBASE III table as tab-separated text, through
// the same reader the viewer uses, so what it shows is what the viewer sees.
//
//   bbsview-dbfdump [--all] TABLE
//
// The first line holds the field names; then one line per live record. With
// --all every record is printed, deleted ones too, behind a leading column
// that holds "*" for a deleted record and is empty for a live one and on the
// name line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "table/dbf_table.h"

#ifndef BBSVIEW_VERSION
#error "BBSVIEW_VERSION must give the project's version"
#endif

namespace {

const char* StatusText(const TDbfTable& table) {
    switch (table.Status) {
        case dbOsError:
            return std::strerror(table.OsError);
        case dbNoMemory:
            return "out of memory";
        case dbFileNotFound:
            return "no such table";
        case dbShortRead:
            return "file is shorter than its header says";
        case dbSeekError:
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

void Put(std::string_view s) {
    gOut.append(s);
}

void PutRecord(const TDbfTable& table, const std::vector<TDbfTable::FieldRef>& fields, bool all) {
    if (all) gOut.append(table.Deleted == '*' ? "*\t" : "\t");
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) gOut.push_back('\t');
        gOut.append(table.FieldValue(fields[k]));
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
    "given without its .dbf ending.\n"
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
    if (table.Status != dbOk) {
        std::fprintf(stderr, "%s: %s: %s\n", kName, table.FileName.c_str(),
                     StatusText(table));
        return 1;
    }

    gOut.reserve(kFlushAt + 4096);
    std::vector<TDbfTable::FieldRef> fields;
    if (all) Put("\t");
    for (uint16_t k = 1; k <= table.FieldCount; ++k) {
        if (k > 1) Put("\t");
        Put(table.FieldName(k));
        fields.push_back(table.FieldAt(k));
    }
    Put("\n");

    // The record a scan stopped at; GoTo leaves RecNo on the last good one.
    int32_t stop = 0;
    if (all) {
        for (int64_t n = 1; n <= INT32_MAX; ++n) {
            stop = static_cast<int32_t>(n);
            table.GoTo(stop);
            if (table.Status != dbOk) break;
            PutRecord(table, fields, all);
        }
    } else {
        for (table.First(); table.Status == dbOk; table.Next()) PutRecord(table, fields, all);
        stop = table.RecNo;
    }
    Flush();

    // A scan ends normally past the last record; anything else means the file
    // is damaged, and the rows above are all that could be read.
    int rc = 0;
    if (table.Status != dbOutOfRange && table.Status != dbOk) {
        std::fprintf(stderr, "%s: %s: record %ld: %s\n", kName, table.FileName.c_str(),
                     static_cast<long>(stop), StatusText(table));
        rc = 1;
    }
    table.Close();
    if (std::fflush(stdout) != 0) rc = 1;
    return rc;
}
