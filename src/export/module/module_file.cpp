/*
 * Finds export modules by their .bin names and reads them into memory, accepting only a plain file
 * whose size lies between the 82-byte header and the 16-bit limit. ListModules reads only each
 * header, for its description; the form that takes several directories merges their lists by file
 * name, letter case aside. LoadModule reads the whole file and hands it to TModuleImage. Its
 * header carries the output path, which OutputPath reads and StoreOutputPath rewrites in memory.
 */
#include "export/module/module_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "table/dbf_table.h"

namespace {

bool HasBinExtension(const char* name) {
    std::size_t n = std::strlen(name);
    // Compared without letter case, so "X.BIN" counts; a name that is exactly ".bin" also passes.
    return n >= 4 && strncasecmp(name + n - 4, ".bin", 4) == 0;
}

// Reads exactly size bytes; false on a short read or an error.
bool ReadAll(int fd, uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, out + done, size - done);
        // An interrupted read is retried; a zero return before size bytes have arrived means end
        // of file and counts as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

// Opens a plain module file of a valid size; returns the fd and its size.
int OpenModuleFile(const std::string& path, std::size_t& size) {
    // O_NONBLOCK keeps a FIFO named *.bin from blocking the open.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    // The checks run on the opened descriptor, so the file that is measured is the one read later.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(kModuleHeaderSize) ||
        st.st_size > static_cast<off_t>(kModuleMaxSize)) {
        close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

}  // namespace

std::vector<TModuleItem> ListModules(const std::string& dataDir) {
    std::vector<TModuleItem> items;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(dataDir.empty() ? "." : dataDir.c_str()),
                                            closedir);
    if (!dir) return items;
    while (dirent* entry = readdir(dir.get())) {
        if (!HasBinExtension(entry->d_name)) continue;
        std::size_t size = 0;
        // dataDir is either empty or ends in '/', so plain concatenation forms the path.
        FdCloser file{OpenModuleFile(dataDir + entry->d_name, size)};
        if (file.fd < 0) continue;
        uint8_t header[kModuleHeaderSize];
        // A file whose header cannot be read is skipped; the description is its 15 raw bytes,
        // padding and all.
        if (!ReadAll(file.fd, header, sizeof header)) continue;
        items.push_back(
            {std::string(reinterpret_cast<const char*>(header) + kModuleDescriptionOffset,
                         kModuleDescriptionSize),
             entry->d_name, dataDir});
    }
    return items;
}

std::vector<TModuleItem> ListModules(const std::vector<std::string>& dirs) {
    std::vector<TModuleItem> items;
    for (const std::string& dir : dirs) {
        for (TModuleItem& item : ListModules(dir)) {
            const bool taken = std::any_of(items.begin(), items.end(), [&](const TModuleItem& it) {
                return SameDataFileName(it.FileName, item.FileName);
            });
            if (!taken) items.push_back(std::move(item));
        }
    }
    return items;
}

std::optional<TModuleImage> LoadModule(const std::string& dataDir, const std::string& fileName) {
    std::size_t size = 0;
    FdCloser file{OpenModuleFile(dataDir + fileName, size)};
    if (file.fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (!ReadAll(file.fd, bytes.data(), size)) return std::nullopt;
    // A file that grew since fstat would be loaded cut short: refuse it.
    uint8_t extra;
    // A further byte means the file grew after fstat; a read error refuses the file as well.
    if (read(file.fd, &extra, 1) != 0) return std::nullopt;
    return TModuleImage::FromBytes(std::move(bytes));
}

std::optional<TModuleImage> TModuleImage::FromBytes(std::vector<uint8_t> bytes) {
    if (bytes.size() < kModuleHeaderSize || bytes.size() > kModuleMaxSize) return std::nullopt;
    return TModuleImage(std::move(bytes));
}

std::string TModuleImage::Description() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data()) + kModuleDescriptionOffset,
                       kModuleDescriptionSize);
}

std::string_view UsablePath(std::string_view path) {
    path = path.substr(0, std::min(path.size(), kModulePathCapacity));
    // The path is cut at 63 bytes first, then at the first control byte, so "OUT.TXT\r" gives
    // "OUT.TXT".
    const auto control = std::find_if(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return path.substr(0, static_cast<std::size_t>(control - path.begin()));
}

std::string TModuleImage::OutputPath() const {
    // The length byte is capped at 63 so the read stays inside the 82-byte header, which holds the
    // length byte at offset 18 and the path bytes at 19 to 81.
    std::size_t len = std::min<std::size_t>(bytes_[kModulePathOffset], kModulePathCapacity);
    return std::string(UsablePath(std::string_view(
        reinterpret_cast<const char*>(bytes_.data()) + kModulePathOffset + 1, len)));
}

std::string TModuleImage::StoreOutputPath(std::string_view path) {
    path = UsablePath(path);
    uint8_t* field = bytes_.data() + kModulePathOffset;
    // Zeroing all 64 bytes before the copy leaves nothing of a longer earlier path; the length
    // fits in one byte because UsablePath caps it at 63.
    std::fill(field, field + 1 + kModulePathCapacity, 0);
    field[0] = static_cast<uint8_t>(path.size());
    std::memcpy(field + 1, path.data(), path.size());
    return std::string(path);
}
