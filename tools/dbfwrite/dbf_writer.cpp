/*
 * Builds dBASE III table bytes from field layouts and rows, either whole in memory (BuildDbf, then
 * WriteDbf to a file) or streamed one record at a time through DbfStreamWriter. Both paths share
 * Header and AppendRecord. The streamed header is written first with a record count of zero, and
 * Close later overwrites that count. A layout whose header or record length exceeds 0xFFFF is
 * refused before anything is written. A stream must go Open, then any number of Add calls, then
 * Close; Add and Close fail when no file is open.
 */
#include "dbfwrite/dbf_writer.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "base/fixed_width.h"

namespace {

// The header and record lengths are stored as 16-bit fields, so neither may exceed this.
constexpr size_t kMaxLength = 0xFFFF;

// Overwrites two bytes at `at` rather than appending, so `out` must already be long enough.
void PutLe16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutLe32(std::string& out, size_t at, uint32_t v) {
    PutLe16(out, at, v & 0xFFFF);
    PutLe16(out, at + 2, v >> 16);
}

size_t HeaderLength(const std::vector<DbfField>& fields) {
    // A 32-byte file header, one 32-byte descriptor per field and a terminator byte: four fields
    // give 32 + 128 + 1 = 161.
    return 32 + 32 * fields.size() + 1;
}

size_t RecordLength(const std::vector<DbfField>& fields) {
    // Starts at 1 for the deletion byte in front of every record: the areas layout, 3 + 15 + 30 +
    // 40, gives 89.
    size_t n = 1;
    for (const DbfField& f : fields) n += f.length;
    return n;
}

bool Fits(const std::vector<DbfField>& fields) {
    return HeaderLength(fields) <= kMaxLength && RecordLength(fields) <= kMaxLength;
}

// The date of last update. SOURCE_DATE_EPOCH, when set, makes generated
// issues byte-for-byte reproducible.
std::tm UpdateDate() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        long long v = std::strtoll(epoch, &end, 10);
        // The epoch is used only when the whole value parses as a decimal number; an empty or
        // partly numeric value leaves the current time.
        if (end != epoch && *end == '\0') now = static_cast<std::time_t>(v);
    }
    std::tm tm = {};
    // Broken down in UTC, so the stored date does not depend on the local time zone.
    gmtime_r(&now, &tm);
    return tm;
}

std::string Header(const std::vector<DbfField>& fields, uint32_t count) {
    std::string h(HeaderLength(fields), '\0');
    std::tm date = UpdateDate();
    h[0] = 0x03;
    h[1] = static_cast<char>(date.tm_year & 0xFF);  // years since 1900
    h[2] = static_cast<char>(date.tm_mon + 1);
    h[3] = static_cast<char>(date.tm_mday);
    PutLe32(h, 4, count);
    PutLe16(h, 8, static_cast<uint32_t>(HeaderLength(fields)));
    PutLe16(h, 10, static_cast<uint32_t>(RecordLength(fields)));
    for (size_t k = 0; k < fields.size(); ++k) {
        size_t d = 32 + 32 * k;
        const DbfField& f = fields[k];
        // At most 11 name bytes are copied; the rest of the descriptor keeps the zeros the header
        // was filled with, which also NUL-pads shorter names.
        h.replace(d, std::min<size_t>(f.name.size(), 11), f.name, 0, 11);
        h[d + 11] = f.type;
        h[d + 16] = static_cast<char>(f.length);
    }
    // The header ends with the 0x0D terminator.
    h.back() = 0x0D;
    return h;
}

void AppendRecord(std::string& out, const std::vector<DbfField>& fields, const DbfRow& row) {
    out += row.deleted ? '*' : ' ';
    for (size_t k = 0; k < fields.size(); ++k) {
        const DbfField& f = fields[k];
        // A row with fewer values than fields gets empty values for the rest, which are then
        // widened to the field's length.
        const std::string_view v = k < row.values.size() ? std::string_view(row.values[k]) : "";
        // Numbers stand right-aligned in their field, text left-aligned.
        out += FixWidth(v, f.length, f.type == 'N' ? TAlign::Right : TAlign::Left);
    }
}

}  // namespace

std::string BuildDbf(const std::vector<DbfField>& fields, const std::vector<DbfRow>& rows) {
    // An empty result can only mean a refused layout, since a built table always has a header;
    // WriteDbf relies on this.
    if (!Fits(fields)) return {};
    std::string out = Header(fields, static_cast<uint32_t>(rows.size()));
    // Header, every record and the one-byte end mark.
    out.reserve(out.size() + RecordLength(fields) * rows.size() + 1);
    for (const DbfRow& row : rows) AppendRecord(out, fields, row);
    out += '\x1A';
    return out;
}

bool WriteDbf(const std::string& path, const std::vector<DbfField>& fields,
              const std::vector<DbfRow>& rows) {
    std::string bytes = BuildDbf(fields, rows);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the result is false if either step failed.
    return std::fclose(f) == 0 && ok;
}

DbfStreamWriter::~DbfStreamWriter() {
    // Closing here does not patch the count or add the end mark, so a stream not ended by Close
    // keeps a count of zero.
    if (file_ != nullptr) std::fclose(file_);
}

bool DbfStreamWriter::Open(const std::string& path, const std::vector<DbfField>& fields) {
    // A second Open while a file is open is refused, and so is an oversized layout.
    if (file_ != nullptr || !Fits(fields)) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    // Rows arrive one at a time; a large buffer keeps a million of them cheap.
    std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    fields_ = fields;
    count_ = 0;
    std::string h = Header(fields_, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        // The file is reset to null so that a later Open can try again.
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool DbfStreamWriter::Add(const DbfRow& row) {
    if (file_ == nullptr) return false;
    record_.clear();
    AppendRecord(record_, fields_, row);
    // On a short write the count is not advanced and the file stays open.
    if (std::fwrite(record_.data(), 1, record_.size(), file_) != record_.size()) return false;
    ++count_;
    return true;
}

bool DbfStreamWriter::Close() {
    if (file_ == nullptr) return false;
    std::string count(4, '\0');
    PutLe32(count, 0, count_);
    // The end mark is written at the current end before seeking back to offset 4, where the 32-bit
    // record count is overwritten.
    bool ok = std::fputc(0x1A, file_) != EOF && std::fseek(file_, 4, SEEK_SET) == 0 &&
              std::fwrite(count.data(), 1, 4, file_) == 4;
    ok = std::fclose(file_) == 0 && ok;
    // Reset so that a second Close returns false.
    file_ = nullptr;
    return ok;
}
