#include "model/blurb.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "table/dbf_table.h"

namespace {

// The last record a 16-bit INDEX names is 65535; its blurb ends four later.
constexpr std::size_t kReachableBytes = (std::size_t{UINT16_MAX} + kBlurbLines) * kBlurbWidth;

}  // namespace

TBlurbFile::TBlurbFile(std::string path) : path_(std::move(path)) {}

TBlurbFile::~TBlurbFile() {
    if (file_ != nullptr) std::fclose(file_);
}

std::FILE* TBlurbFile::Open() {
    if (!opened_) {
        opened_ = true;
        // A bbs.txt that is no regular file (a FIFO) is one that cannot be
        // read: opening it must not wait for a writer.
        const int fd = OpenRegularFile(ResolveDataFile(path_));
        if (fd >= 0) {
            file_ = ::fdopen(fd, "rb");
            if (file_ == nullptr) ::close(fd);
        }
    }
    return file_;
}

void TBlurbFile::LoadAll() {
    if (isLoaded_) return;
    isLoaded_ = true;
    std::FILE* f = Open();
    if (f == nullptr) return;
    // Sized by the file, so that a small file costs a small buffer.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::string bytes(std::min(kReachableBytes, static_cast<std::size_t>(std::max(size, 0L))),
                      '\0');
    std::size_t got = 0;
    if (std::fseek(f, 0, SEEK_SET) == 0) {
        // A read error ends the data like the end of the file does.
        while (got < bytes.size()) {
            const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, f);
            if (n == 0) break;
            got += n;
        }
    }
    bytes.resize(got - got % kBlurbWidth);
    loaded_ = std::move(bytes);
    // Everything reachable is in memory now.
    std::fclose(file_);
    file_ = nullptr;
}

TBlurbRecords TBlurbFile::Read(int16_t index) {
    TBlurbRecords out;
    const std::size_t first = static_cast<uint16_t>(index);
    if (isLoaded_) {
        out.count = std::min(kBlurbLines, RecordCount() - std::min(first, RecordCount()));
        for (std::size_t k = 0; k < out.count; ++k) out.line[k] = Record(first + k);
        return out;
    }
    std::FILE* f = Open();
    if (f == nullptr) return out;
    if (std::fseek(f, static_cast<long>(first * kBlurbWidth), SEEK_SET) != 0) return out;
    out.count = std::fread(one_, 1, sizeof one_, f) / kBlurbWidth;
    for (std::size_t k = 0; k < out.count; ++k)
        out.line[k] = std::string_view(one_ + k * kBlurbWidth, kBlurbWidth);
    return out;
}

TBlurb ReadBlurb(const std::string& path, int16_t index) {
    TBlurb lines;
    lines.fill(std::string(kBlurbWidth, ' '));
    TBlurbFile file(path);
    const TBlurbRecords records = file.Read(index);
    for (std::size_t k = 0; k < records.count; ++k) lines[k].assign(records.line[k]);
    return lines;
}
