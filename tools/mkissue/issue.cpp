/*
 * Lays out an issue's byte files (special.inx, special.txt, bbs.txt) as fixed-size records and
 * writes all six files of an issue. WriteIssue writes the three dBASE tables through WriteDbf with
 * the shared layouts, then the three byte files, and stops at the first failure with the path in
 * error. The index and the text are built from the lists in the same order, so each index entry's
 * first record and count address its own lines in special.txt.
 */
#include "mkissue/issue.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

void PutLe(std::string& out, uint32_t v, int bytes) {
    // Appends the low `bytes` bytes of v, lowest first.
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

}  // namespace

std::string BuildSpecialIndex(const std::vector<SpecialList>& lists) {
    std::string out;
    // The running line count, so each list starts after all lines of the lists before it: lists of
    // 3 and 5 lines get first records 0 and 3.
    uint32_t first = 0;
    for (const SpecialList& list : lists) {
        std::string title = list.title.substr(0, kSpecialTitleMax);
        // Each entry is a length byte, 40 zero-padded title bytes, 4 bytes of first record and 2
        // of count: 47 bytes in all.
        out += static_cast<char>(title.size());
        out += title;
        out.append(kSpecialTitleMax - title.size(), '\0');
        PutLe(out, first, 4);
        PutLe(out, static_cast<uint32_t>(list.lines.size()), 2);
        first += static_cast<uint32_t>(list.lines.size());
    }
    return out;
}

std::string BuildSpecialText(const std::vector<SpecialList>& lists) {
    std::string out;
    for (const SpecialList& list : lists) {
        for (const SpecialLine& line : list.lines) {
            std::string text = line.text.substr(0, kSpecialTextMax);
            // The stored string is the attribute followed by the text.
            out += static_cast<char>(text.size() + 1);
            out += static_cast<char>(line.attribute);
            out += text;
            // Each line fills exactly 81 bytes: a 10-byte text gives a length byte of 11, the
            // attribute, the text and 69 zeros.
            out.append(kSpecialLineSize - 2 - text.size(), '\0');
        }
    }
    return out;
}

std::string BlurbRecords(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t k = 0; k < kBlurbLines; ++k) {
        // The result is always five 70-byte records, 350 bytes: longer lines are cut, and missing
        // lines become blank records.
        std::string line = k < lines.size() ? lines[k].substr(0, kBlurbRecordSize) : "";
        line.resize(kBlurbRecordSize, ' ');
        out += line;
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    // The unique_ptr closes the file on the early return; on success it is released so that the
    // close result is reported.
    return std::fclose(file.release()) == 0;
}

bool WriteIssue(const std::string& dir, const Issue& issue, std::string& error) {
    const std::string base = dir + "/";
    struct Table {
        const char* name;
        const std::vector<DbfField>& fields;
        const std::vector<DbfRow>& rows;
    };
    // Each entry refers to a static layout and to the issue's rows rather than copying them.
    const Table tables[] = {{"areas.dbf", AreasFields(), issue.areas},
                            {"bbs.dbf", BoardsFields(), issue.boards},
                            {"control.dbf", ControlFields(), issue.control}};
    for (const Table& t : tables) {
        if (!WriteDbf(base + t.name, t.fields, t.rows)) {
            error = "cannot write " + base + t.name;
            return false;
        }
    }
    const std::pair<const char*, std::string> files[] = {
        {"bbs.txt", issue.blurbs},
        {"special.inx", BuildSpecialIndex(issue.specials)},
        {"special.txt", BuildSpecialText(issue.specials)}};
    for (const auto& [name, bytes] : files) {
        if (!WriteFileBytes(base + name, bytes)) {
            error = "cannot write " + base + name;
            return false;
        }
    }
    return true;
}
