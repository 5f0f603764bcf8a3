// dbfdump: prints a dBASE III table as tab-separated text, through the same
// reader the viewer uses, so what it shows is what the viewer sees.
//
//   dbfdump [--all] TABLE
//
// The first line holds the field names; then one line per live record. With
// --all every record is printed, deleted ones too, behind a leading column
// that holds "*" for a deleted record and is empty for a live one and on the
// name line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "table/dbf_table.h"

namespace {

const char* StatusText(uint16_t status) {
    switch (status) {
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

void Put(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

void PutRecord(const TDbfTable& table, bool all) {
    if (all) Put(table.Deleted == '*' ? "*\t" : "\t");
    for (uint16_t k = 1; k <= table.FieldCount; ++k) {
        if (k > 1) Put("\t");
        Put(table.FieldValue(table.FieldAt(k)));
    }
    Put("\n");
}

int Usage() {
    std::fputs("usage: dbfdump [--all] TABLE\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool all = false;
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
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
        std::fprintf(stderr, "dbfdump: %s: %s\n", table.FileName.c_str(), StatusText(table.Status));
        return 1;
    }

    if (all) Put("\t");
    for (uint16_t k = 1; k <= table.FieldCount; ++k) {
        if (k > 1) Put("\t");
        Put(table.FieldName(k));
    }
    Put("\n");

    // The record a scan stopped at; GoTo leaves RecNo on the last good one.
    int32_t stop = 0;
    if (all) {
        for (int64_t n = 1; n <= INT32_MAX; ++n) {
            stop = static_cast<int32_t>(n);
            table.GoTo(stop);
            if (table.Status != dbOk) break;
            PutRecord(table, all);
        }
    } else {
        for (table.First(); table.Status == dbOk; table.Next()) PutRecord(table, all);
        stop = table.RecNo;
    }

    // A scan ends normally past the last record; anything else means the file
    // is damaged, and the rows above are all that could be read.
    int rc = 0;
    if (table.Status != dbOutOfRange && table.Status != dbOk) {
        std::fprintf(stderr, "dbfdump: %s: record %ld: %s\n", table.FileName.c_str(),
                     static_cast<long>(stop), StatusText(table.Status));
        rc = 1;
    }
    table.Close();
    if (std::fflush(stdout) != 0) rc = 1;
    return rc;
}
