#include "special/special_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Closes the file on every way out.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's size, or -1 when it cannot be told.
int64_t SizeOf(std::FILE* f) {
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Reads up to `size` bytes from `offset` in one request; the bytes read, or
// -1 on a failure. Fewer bytes than asked means the file ended first.
int64_t ReadAt(std::FILE* f, int64_t offset, char* buf, std::size_t size) {
    if (size == 0) return 0;
    if (::fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return -1;
    const std::size_t got = std::fread(buf, 1, size, f);
    if (got < size && std::ferror(f)) return -1;
    return static_cast<int64_t>(got);
}

// A buffer of n bytes, or nothing when memory runs out.
std::unique_ptr<char[]> Buffer(std::size_t n) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[std::max<std::size_t>(n, 1)]);
}

}  // namespace

TSpecialIndexEntry DecodeIndexRecord(const char (&record)[kSpecialInxRecord]) {
    TSpecialIndexEntry e;
    const auto* b = reinterpret_cast<const unsigned char*>(record);
    const std::size_t len = std::min<std::size_t>(b[0], kSpecialInxTitle);
    e.Title.assign(record + 1, len);
    const uint32_t first = static_cast<uint32_t>(b[41]) | static_cast<uint32_t>(b[42]) << 8 |
                           static_cast<uint32_t>(b[43]) << 16 | static_cast<uint32_t>(b[44]) << 24;
    e.FirstRecord = static_cast<int32_t>(first);
    e.LineCount = static_cast<uint16_t>(b[45] | b[46] << 8);
    return e;
}

TSpecialLine DecodeLineRecord(const char (&record)[kSpecialTxtRecord]) {
    TSpecialLine line;
    const auto length = static_cast<unsigned char>(record[0]);
    line.Attr = static_cast<uint8_t>(record[1]);
    // The stored string is the attribute followed by the text: L - 1 text
    // characters, none for a length of 0 or 1.
    const std::size_t n = std::min<std::size_t>(length, kSpecialTxtText + 1);
    line.Text.assign(std::string_view(record + 2, n > 0 ? n - 1 : 0));
    return line;
}

TRecordSpan RecordsInFile(const TSpecialIndexEntry& entry, int64_t recordCount) {
    const int64_t first = std::max<int64_t>(entry.FirstRecord, 0);
    const int64_t end =
        std::min<int64_t>(int64_t{entry.FirstRecord} + entry.LineCount, recordCount);
    if (end <= first) return {first, 0};
    return {first, end - first};
}

std::optional<std::vector<TSpecialIndexEntry>> ReadSpecialIndex(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    const int64_t size = SizeOf(f.get());
    if (size < 0) return std::nullopt;
    const auto records = static_cast<std::size_t>(size) / kSpecialInxRecord;
    auto buf = Buffer(records * kSpecialInxRecord);
    if (!buf) return std::nullopt;
    const int64_t got = ReadAt(f.get(), 0, buf.get(), records * kSpecialInxRecord);
    if (got < 0) return std::nullopt;

    std::vector<TSpecialIndexEntry> entries;
    const auto whole = static_cast<std::size_t>(got) / kSpecialInxRecord;
    entries.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        char record[kSpecialInxRecord];
        std::memcpy(record, buf.get() + i * kSpecialInxRecord, sizeof record);
        entries.push_back(DecodeIndexRecord(record));
    }
    return entries;
}

std::optional<TSpecialLines> ReadSpecialLines(const std::string& path,
                                              const TSpecialIndexEntry& entry) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    const int64_t size = SizeOf(f.get());
    if (size < 0) return std::nullopt;
    const TRecordSpan span = RecordsInFile(entry, size / static_cast<int64_t>(kSpecialTxtRecord));

    // The span is at most 65,535 records and never more than the file holds.
    const auto bytes = static_cast<std::size_t>(span.count) * kSpecialTxtRecord;
    auto buf = Buffer(bytes);
    if (!buf) return std::nullopt;
    const int64_t got =
        ReadAt(f.get(), span.first * static_cast<int64_t>(kSpecialTxtRecord), buf.get(), bytes);
    if (got < 0) return std::nullopt;

    TSpecialLines lines;
    // A file that shrank since it was measured gives only the records read whole.
    const auto whole = static_cast<std::size_t>(got) / kSpecialTxtRecord;
    lines.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        char record[kSpecialTxtRecord];
        std::memcpy(record, buf.get() + i * kSpecialTxtRecord, sizeof record);
        lines.push_back(DecodeLineRecord(record));
    }
    return lines;
}

bool WriteSpecialText(const std::string& path, const TSpecialLines& lines) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (const TSpecialLine& line : lines) {
        const std::string_view text = line.Text.view();
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
        std::fwrite("\r\n", 1, 2, f);
        // Writes are buffered: a full disk shows here once a buffer was due.
        if (std::ferror(f)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
