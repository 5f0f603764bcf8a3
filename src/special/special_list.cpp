#include "special/special_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "table/dbf_table.h"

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

// Records first to end - 1 of N bytes each, as far as the file holds them
// whole, read in one request and decoded in order; nullopt when the file
// cannot be opened or read. Records before 0 or past the file belong to none.
template <std::size_t N, class T>
std::optional<std::vector<T>> ReadRecords(const std::string& path, int64_t first, int64_t end,
                                          T (*decode)(const char (&)[N])) {
    // A FIFO or a device in the file's place cannot be read, and must not
    // hold the program waiting for a writer.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    File f(::fdopen(fd, "rb"));
    if (!f) {
        ::close(fd);
        return std::nullopt;
    }
    const int64_t size = SizeOf(f.get());
    if (size < 0) return std::nullopt;
    first = std::max<int64_t>(first, 0);
    end = std::min<int64_t>(end, size / static_cast<int64_t>(N));
    const auto count = static_cast<std::size_t>(std::max<int64_t>(end - first, 0));

    // Never more than the file holds, whatever a damaged index claims. Running
    // out of memory is the dispatcher's to report, as for every command.
    std::unique_ptr<char[]> buf(new char[std::max<std::size_t>(count * N, 1)]);
    const int64_t got = ReadAt(f.get(), first * static_cast<int64_t>(N), buf.get(), count * N);
    if (got < 0) return std::nullopt;

    // A file that shrank since it was measured gives only the records read whole.
    const auto whole = static_cast<std::size_t>(got) / N;
    std::vector<T> out;
    out.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        char record[N];
        std::memcpy(record, buf.get() + i * N, N);
        out.push_back(decode(record));
    }
    return out;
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

std::optional<std::vector<TSpecialIndexEntry>> ReadSpecialIndex(const std::string& path) {
    return ReadRecords(path, 0, INT64_MAX, DecodeIndexRecord);
}

std::optional<TSpecialLines> ReadSpecialLines(const std::string& path,
                                              const TSpecialIndexEntry& entry) {
    const int64_t first = entry.FirstRecord;
    return ReadRecords(path, first, first + entry.LineCount, DecodeLineRecord);
}

TOutputOutcome WriteSpecialText(const std::string& path, const TSpecialLines& lines,
                                const TIssue& issue) {
    TOutputFile out;
    if (!out.Open(path, issue)) return out.Finish();
    std::string text;
    for (const TSpecialLine& line : lines) {
        text.append(line.Text.view());
        text.append("\r\n");
    }
    out.Write(text.data(), text.size());
    return out.Finish();
}
