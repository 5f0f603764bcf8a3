/*
 * Turns an issue's UTF-8 source folder into an Issue: each file is split into numbered lines,
 * converted to code page 437 and checked, and the first fault stops the read with a message naming
 * the file, and its line where there is one. The tab-separated tables pass through ReadTsv (header
 * and field count) and then MakeRow (field length and digits) against the DBF field lists. Blurbs
 * are read into a key map before boards.tsv, whose BLURB column names them; ReadBoards places each
 * used blurb once into issue.blurbs and stores its first record number as INDEX. Special lists
 * come last, one per .txt file in special/, in sorted order.
 */
#include "mkissue/issue_source.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "mkissue/cp437_text.h"

namespace {

struct Line {
    int number = 0;
    std::string text;  // UTF-8, without its line end
};

// Reads the file whole in binary and splits it at '\n', dropping one '\r' per line, so CRLF and LF
// files read alike; a final line end adds no empty line: "a\r\n\nb\n" gives 1 "a", 2 "", 3 "b".
bool ReadLines(const std::string& path, std::vector<Line>& lines, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string all;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) all.append(buf, n);
    if (std::ferror(file.get())) {
        error = path + ": cannot be read";
        return false;
    }
    lines.clear();
    std::size_t start = 0;
    int number = 1;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string text = all.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({number++, std::move(text)});
        start = end + 1;
    }
    return true;
}

// No trimming, so empty fields survive: "a\t\tb" gives "a", "", "b", a trailing tab adds an empty
// last field, and empty text gives one empty field.
std::vector<std::string> SplitTabs(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = text.find('\t', start);
        parts.emplace_back(
            text.substr(start, tab == std::string_view::npos ? text.npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return parts;
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

bool ToCp437(const std::string& where, std::string_view utf8, std::string& out,
             std::string& error) {
    std::string reason;
    if (Utf8ToCp437(utf8, out, reason)) return true;
    error = where + reason;
    return false;
}

// One tab-separated table: a header naming the columns, then one row per
// line; "*" as a first field of its own marks a deleted row.
struct SourceRow {
    int line = 0;
    bool deleted = false;
    std::vector<std::string> values;  // code page 437, one per column
};

// The header is the first line that is neither empty nor starts with '#', and it must list the
// columns exactly, in order; such lines are skipped anywhere in the file. Each value is converted
// to code page 437, with its column name in any error location.
bool ReadTsv(const std::string& dir, const std::string& name,
             const std::vector<std::string>& columns, std::vector<SourceRow>& rows,
             std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(dir + "/" + name, lines, error)) return false;
    bool header = false;
    for (const Line& line : lines) {
        if (line.text.empty() || line.text[0] == '#') continue;
        const std::string where = Where(name, line.number);
        std::string_view text = line.text;
        if (!header) {
            if (SplitTabs(text) != columns) {
                std::string want;
                for (const std::string& c : columns) want += (want.empty() ? "" : " ") + c;
                error = where + "the header must name the columns " + want + ", tab-separated";
                return false;
            }
            header = true;
            continue;
        }
        SourceRow row;
        row.line = line.number;
        // Only "*" followed by a tab marks a deletion; the mark is cut off before splitting, so a
        // deleted row still needs every column.
        if (text.starts_with("*\t")) {
            row.deleted = true;
            text.remove_prefix(2);
        }
        std::vector<std::string> parts = SplitTabs(text);
        // Every field is there, empty ones too: a missing tab would shift
        // the values into the wrong columns unnoticed.
        if (parts.size() != columns.size()) {
            error = where + std::to_string(parts.size()) + " fields, the table has " +
                    std::to_string(columns.size()) + " columns";
            return false;
        }
        for (std::size_t k = 0; k < parts.size(); ++k) {
            std::string value;
            if (!ToCp437(where + columns[k] + ": ", parts[k], value, error)) return false;
            row.values.push_back(std::move(value));
        }
        rows.push_back(std::move(row));
    }
    // A file of only blank and comment lines is refused rather than read as an empty table.
    if (!header) {
        error = name + ": no header line";
        return false;
    }
    return true;
}

std::vector<std::string> Names(const std::vector<DbfField>& fields) {
    std::vector<std::string> names;
    for (const DbfField& f : fields) names.push_back(f.name);
    return names;
}

// Checks each value against its field and makes the table row.
bool MakeRow(const std::string& file, const SourceRow& source, const std::vector<DbfField>& fields,
             DbfRow& row, std::string& error) {
    row.deleted = source.deleted;
    row.values.clear();
    // The loop runs over fields only, so source.values must hold at least fields.size() values;
    // extra trailing ones, like boards.tsv's BLURB, are not copied.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const DbfField& f = fields[k];
        const std::string& v = source.values[k];
        // The length counted is that of the converted code-page-437 value, not of the UTF-8 text.
        if (v.size() > f.length) {
            error = Where(file, source.line) + f.name + " holds " + std::to_string(v.size()) +
                    " characters, the field " + std::to_string(f.length);
            return false;
        }
        // Signs, spaces and decimal points fail an 'N' field; an empty value passes, as all_of
        // holds on an empty range.
        if (f.type == 'N' &&
            !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            error = Where(file, source.line) + f.name + " must be a whole number";
            return false;
        }
        row.values.push_back(v);
    }
    return true;
}

// Rows are appended in file order, deleted ones with their flag; when a row fails, the rows before
// it are already in out.
bool ReadPlainTable(const std::string& dir, const std::string& name,
                    const std::vector<DbfField>& fields, std::vector<DbfRow>& out,
                    std::string& error) {
    std::vector<SourceRow> rows;
    if (!ReadTsv(dir, name, Names(fields), rows, error)) return false;
    for (const SourceRow& source : rows) {
        DbfRow row;
        if (!MakeRow(name, source, fields, row, error)) return false;
        out.push_back(std::move(row));
    }
    return true;
}

struct Blurb {
    int line = 0;
    std::vector<std::string> lines;  // code page 437
    // Set when a board or the "none" key takes the blurb; a blurb still unused after boards.tsv is
    // an error.
    bool used = false;
    std::size_t record = 0;  // first record in bbs.txt, once placed
};

// The key "none" names the block at record 0, which INDEX 0 points at.
constexpr std::string_view kNoBlurbKey = "none";

// Each "@key" line opens a block holding the lines up to the next key; before the first key only
// blank and '#' lines may appear, after it every line, '#' ones too, is text.
bool ReadBlurbs(const std::string& dir, std::map<std::string, Blurb>& blurbs, std::string& error) {
    const std::string name = "blurbs.txt";
    std::vector<Line> lines;
    if (!ReadLines(dir + "/" + name, lines, error)) return false;
    Blurb* current = nullptr;
    // Closes the current block before each new key and at the end: trailing empty lines are
    // dropped, leading ones kept, and at most kBlurbLines may remain.
    auto finish = [&]() -> bool {
        if (current == nullptr) return true;
        while (!current->lines.empty() && current->lines.back().empty()) current->lines.pop_back();
        if (current->lines.size() > kBlurbLines) {
            error = Where(name, current->line) + "a blurb has at most 5 lines";
            return false;
        }
        return true;
    };
    for (const Line& line : lines) {
        const std::string where = Where(name, line.number);
        if (line.text.starts_with("@")) {
            if (!finish()) return false;
            std::string key = line.text.substr(1);
            if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
                error = where + "a blurb key is one word after the @";
                return false;
            }
            auto [it, added] = blurbs.try_emplace(key);
            if (!added) {
                error = where + "blurb " + key + " is defined twice";
                return false;
            }
            current = &it->second;
            current->line = line.number;
            continue;
        }
        if (current == nullptr) {
            if (line.text.empty() || line.text[0] == '#') continue;
            error = where + "text before the first @key line";
            return false;
        }
        std::string text;
        if (!ToCp437(where, line.text, text, error)) return false;
        // The limit applies to the converted text, not to the UTF-8 bytes.
        if (text.size() > kBlurbRecordSize) {
            error = where + "a blurb line holds at most 70 characters, this one " +
                    std::to_string(text.size());
            return false;
        }
        current->lines.push_back(std::move(text));
    }
    return finish();
}

// The table's columns are the board fields less the last, INDEX, followed by BLURB; INDEX is then
// filled from the blurb's first record.
bool ReadBoards(const std::string& dir, std::map<std::string, Blurb>& blurbs, Issue& issue,
                std::string& error) {
    const std::string name = "boards.tsv";
    std::vector<DbfField> fields = BoardsFields();
    fields.pop_back();  // INDEX comes from the BLURB column
    std::vector<std::string> columns = Names(fields);
    columns.push_back("BLURB");
    std::vector<SourceRow> rows;
    if (!ReadTsv(dir, name, columns, rows, error)) return false;

    // The "none" block goes first so it begins at record 0, where boards with an empty BLURB
    // point; a board row may not name "none" itself.
    auto none = blurbs.find(std::string(kNoBlurbKey));
    issue.blurbs =
        BlurbRecords(none == blurbs.end() ? std::vector<std::string>{} : none->second.lines);
    if (none != blurbs.end()) none->second.used = true;

    for (const SourceRow& source : rows) {
        DbfRow row;
        if (!MakeRow(name, source, fields, row, error)) return false;
        const std::string& key = source.values.back();
        std::size_t record = 0;
        if (!key.empty()) {
            auto it = blurbs.find(key);
            if (it == blurbs.end() || it->first == kNoBlurbKey) {
                error = Where(name, source.line) + "no blurb " + key + " in blurbs.txt";
                return false;
            }
            Blurb& blurb = it->second;
            // A blurb is written on the first board naming it; later boards with its key reuse its
            // record, so shared text is stored once.
            if (!blurb.used) {
                blurb.used = true;
                // The block starts after the records already written: if issue.blurbs holds 3 *
                // kBlurbRecordSize bytes, record is 3, and the check below needs 3 + kBlurbLines -
                // 1 to be within kMaxBlurbRecord.
                blurb.record = issue.blurbs.size() / kBlurbRecordSize;
                if (blurb.record + kBlurbLines - 1 > kMaxBlurbRecord) {
                    error = Where(name, source.line) + "too many blurbs for bbs.txt";
                    return false;
                }
                issue.blurbs += BlurbRecords(blurb.lines);
            }
            record = blurb.record;
        }
        row.values.push_back(std::to_string(record));
        issue.boards.push_back(std::move(row));
    }
    // Checked after every board, in key order, so the error names the first unused key in sorted
    // order.
    for (const auto& [key, blurb] : blurbs) {
        if (!blurb.used) {
            error = Where("blurbs.txt", blurb.line) + "blurb " + key + " belongs to no board";
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// First line the title; then one line per list line: two hex digits of the
// colour attribute, a tab and the text (the tab and text may be left off).
bool ReadSpecialList(const std::filesystem::path& path, SpecialList& list, std::string& error) {
    const std::string name = "special/" + path.filename().string();
    std::vector<Line> lines;
    if (!ReadLines(path.string(), lines, error)) return false;
    if (lines.empty()) {
        error = name + ": no title line";
        return false;
    }
    if (!ToCp437(Where(name, 1), lines[0].text, list.title, error)) return false;
    if (list.title.empty() || list.title.size() > kSpecialTitleMax) {
        error = Where(name, 1) + "a title holds 1 to 40 characters";
        return false;
    }
    // Blank lines are not skipped here. "1F\tHello" gives attribute 1 * 16 + 15 = 31 and text
    // "Hello"; "1F" and "1F\t" give empty text; "1Fx" and "F" are refused.
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string where = Where(name, lines[k].number);
        const std::string& text = lines[k].text;
        int hi = text.size() >= 2 ? HexDigit(text[0]) : -1;
        int lo = text.size() >= 2 ? HexDigit(text[1]) : -1;
        if (hi < 0 || lo < 0 || (text.size() > 2 && text[2] != '\t')) {
            error = where + "a line starts with a two-digit hex attribute and a tab";
            return false;
        }
        SpecialLine line;
        line.attribute = static_cast<uint8_t>(hi * 16 + lo);
        if (text.size() > 3 && !ToCp437(where, std::string_view(text).substr(3), line.text, error))
            return false;
        if (line.text.size() > kSpecialTextMax) {
            error = where + "a line holds at most 79 characters, this one " +
                    std::to_string(line.text.size());
            return false;
        }
        list.lines.push_back(std::move(line));
    }
    return true;
}

// Without a special folder the issue simply has no special lists. Only regular ".txt" files are
// read, sorted by path because directory order is unspecified.
bool ReadSpecials(const std::string& dir, std::vector<SpecialList>& lists, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(dir) / "special";
    if (!fs::is_directory(folder, ec)) return true;  // an issue without special lists
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".txt" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // ec is set by a failed iteration step or is_regular_file, either of which stops the loop.
    if (ec) {
        error = folder.string() + ": cannot be listed";
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        SpecialList list;
        if (!ReadSpecialList(path, list, error)) return false;
        lists.push_back(std::move(list));
    }
    return true;
}

}  // namespace

// issue is reset first and, on failure, holds what was read up to the fault. Blurbs come before
// boards, which mark and place them; && stops at the first failure, leaving its message in error.
bool ReadIssueSource(const std::string& dir, Issue& issue, std::string& error) {
    issue = Issue{};
    std::map<std::string, Blurb> blurbs;
    return ReadPlainTable(dir, "areas.tsv", AreasFields(), issue.areas, error) &&
           ReadPlainTable(dir, "control.tsv", ControlFields(), issue.control, error) &&
           ReadBlurbs(dir, blurbs, error) && ReadBoards(dir, blurbs, issue, error) &&
           ReadSpecials(dir, issue.specials, error);
}
