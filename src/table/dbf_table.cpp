// dBASE III tables are read-only to this program: the file is opened for
// reading, and records are served from a window of the file read in large
// blocks, so that a scan of a big table costs few system calls while every
// status comes out as a record-at-a-time reader would give it.
#include "table/dbf_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kNameLength = 11;
constexpr size_t kFixedHeader = 32;
constexpr size_t kDescriptorSize = 32;
// A sequential scan reads this much per system call; a jump elsewhere reads a
// smaller block so that scattered GoTo calls do not drag in megabytes.
constexpr size_t kScanBlock = size_t{1} << 20;
constexpr size_t kJumpBlock = size_t{16} << 10;

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads up to `want` bytes at `offset`; fewer only at the end of the file.
// -1, with errno, when the system fails.
ssize_t ReadAt(int fd, uint8_t* buf, size_t want, int64_t offset) {
    size_t got = 0;
    while (got < want) {
        ssize_t r = ::pread(fd, buf + got, want - got, static_cast<off_t>(offset + got));
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<ssize_t>(got);
}

// 0, or the system's error code.
int CloseFd(int fd) {
    // On Linux the descriptor is gone even when close reports EINTR.
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// Fields are mostly padding, so trailing blanks and NULs are found eight
// bytes at a time: a byte is 0x20 or 0x00 exactly when no bit but 0x20 is set,
// and the highest byte with another bit set is the value's last. The field is
// the n bytes at `offset` of a record of `length` bytes; a short field is read
// as part of a whole word of the record and the other bytes shifted out.
std::string_view Trimmed(const uint8_t* record, size_t length, size_t offset, size_t n) {
    const uint8_t* p = record + offset;
    const char* text = reinterpret_cast<const char*>(p);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kAllButBlankBit = ~0x2020202020202020ULL;
        auto lastByte = [](uint64_t m) {
            return static_cast<size_t>(63 - std::countl_zero(m)) / 8;
        };
        for (; n >= 8; n -= 8) {
            uint64_t word;
            std::memcpy(&word, p + n - 8, 8);
            if (uint64_t m = word & kAllButBlankBit) return {text, n - 8 + lastByte(m) + 1};
        }
        if (n == 0) return {text, 0};
        uint64_t word = 0;
        if (offset + n >= 8) {
            std::memcpy(&word, p + n - 8, 8);
            word >>= 8 * (8 - n);
        } else if (offset + 8 <= length) {
            std::memcpy(&word, p, 8);
            word &= (uint64_t{1} << (8 * n)) - 1;
        } else {
            for (size_t i = 0; i < n; ++i) word |= uint64_t{p[i]} << (8 * i);
        }
        uint64_t m = word & kAllButBlankBit;
        return {text, m != 0 ? lastByte(m) + 1 : 0};
    } else {
        (void)length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
        return {text, n};
    }
}

}  // namespace

struct TDbfTable::Impl {
    struct Field {
        std::string name;
        uint16_t offset = 0;  // inside the record, clipped to the record length
        uint8_t length = 0;
        bool firstOfName = true;  // a later namesake is never found by name
    };

    int fd = -1;
    std::string path;  // the file actually opened
    int osError = 0;
    int64_t fileSize = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint32_t headerCount = 0;  // the record count as the header states it
    std::vector<Field> fields;
    size_t hint = 0;

    // The current record: the zero-filled buffer until a record is read, then
    // usually a place inside the window.
    std::unique_ptr<uint8_t[]> record;
    const uint8_t* current = nullptr;

    std::unique_ptr<uint8_t[]> window;
    size_t windowCapacity = 0;
    int64_t windowStart = 0;
    size_t windowLength = 0;

    // Callers mostly ask for the fields of a record in descriptor order, so
    // the field after the last one found is tried before the full search.
    const Field* Find(std::string_view name) {
        name = name.substr(0, kNameLength);
        if (hint < fields.size()) {
            const Field& f = fields[hint];
            if (f.firstOfName && f.name == name) {
                ++hint;
                return &f;
            }
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].name == name) {
                hint = k + 1;
                return &fields[k];
            }
        }
        return nullptr;
    }

    std::string_view Value(uint16_t offset, uint8_t length) const {
        if (offset >= recordLength) return {};
        size_t n = length;
        if (n > size_t{recordLength} - offset) n = size_t{recordLength} - offset;
        return Trimmed(current, recordLength, offset, n);
    }

    // The record of recordLength bytes at `offset`, or nullptr when the file
    // ends before it does.
    const uint8_t* Fetch(int64_t offset) {
        const int64_t windowEnd = windowStart + static_cast<int64_t>(windowLength);
        if (offset >= windowStart && offset + recordLength <= windowEnd) {
            return window.get() + (offset - windowStart);
        }
        // The window is about to be overwritten: keep the current record, which
        // must survive a read that fails.
        if (current != record.get()) {
            std::memcpy(record.get(), current, recordLength);
            current = record.get();
        }
        const bool sequential = windowLength == 0 || (offset >= windowStart && offset <= windowEnd);
        size_t want = sequential ? windowCapacity : std::min(windowCapacity, kJumpBlock);
        if (fileSize > offset && static_cast<uint64_t>(fileSize - offset) < want) {
            want = static_cast<size_t>(fileSize - offset);
        }
        if (want < recordLength) want = recordLength;
        windowStart = offset;
        const ssize_t got = ReadAt(fd, window.get(), want, offset);
        if (got < 0) {
            windowLength = 0;
            OsFailure(errno);
            return nullptr;
        }
        windowLength = static_cast<size_t>(got);
        return windowLength >= recordLength ? window.get() : nullptr;
    }

    // An operating-system failure on the file: the status TDbfStatus::OsError, with
    // the system's code kept for the caller to hand on.
    TDbfStatus OsFailure(int error) {
        osError = error;
        return TDbfStatus::OsError;
    }

    // Reads exactly n bytes at the start of the file: TDbfStatus::Ok, TDbfStatus::ShortRead or
    // TDbfStatus::OsError.
    TDbfStatus ReadStart(uint8_t* buf, size_t n) {
        const ssize_t got = ReadAt(fd, buf, n, 0);
        if (got < 0) return OsFailure(errno);
        return static_cast<size_t>(got) < n ? TDbfStatus::ShortRead : TDbfStatus::Ok;
    }

    // Opens the file the name resolves to and learns its size: TDbfStatus::Ok, or
    // TDbfStatus::FileNotFound when it went between the check and the open.
    TDbfStatus OpenFile(const std::string& fileName) {
        path = ResolveDataFile(fileName);
        fd = OpenRegularFile(path);
        if (fd < 0) {
            // Gone, or replaced by what is no file (a FIFO) since the check.
            if (errno == ENOENT || errno == EINVAL) return TDbfStatus::FileNotFound;
            return OsFailure(errno);
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            CloseFd(fd);
            fd = -1;
            return OsFailure(error);
        }
        fileSize = st.st_size;
        return TDbfStatus::Ok;
    }

    // The fixed header, the buffers its lengths ask for, then the field
    // descriptors; the first record is not read yet.
    TDbfStatus ReadHeader() {
        uint8_t fixed[kFixedHeader];
        if (const TDbfStatus status = ReadStart(fixed, kFixedHeader); status != TDbfStatus::Ok)
            return status;
        headerCount = Le32(fixed + 4);
        headerLength = Le16(fixed + 8);
        recordLength = Le16(fixed + 10);
        std::unique_ptr<uint8_t[]> header(new (std::nothrow) uint8_t[headerLength + 1]);
        if (!header || !AllocateRecordBuffers()) return TDbfStatus::NoMemory;
        if (const TDbfStatus status = ReadStart(header.get(), headerLength);
            status != TDbfStatus::Ok) {
            return status;
        }
        ParseFields(header.get());
        current = record.get();
        return TDbfStatus::Ok;
    }

    // Both lengths are 16-bit, so these blocks stay small whatever the header
    // claims; the window is bounded by the file size as well.
    bool AllocateRecordBuffers() {
        record.reset(new (std::nothrow) uint8_t[recordLength + 1]());
        const int64_t body = fileSize - headerLength;
        size_t capacity = kScanBlock;
        if (body >= 0 && static_cast<uint64_t>(body) < capacity)
            capacity = static_cast<size_t>(body);
        if (capacity < recordLength) capacity = recordLength;
        windowCapacity = capacity;
        window.reset(new (std::nothrow) uint8_t[capacity + 1]);
        return record && window;
    }

    // A field's offset is 1 for the deletion byte plus the lengths before it;
    // descriptors that claim more than the record holds are clipped to it.
    void ParseFields(const uint8_t* header) {
        const uint16_t count =
            headerLength < kFixedHeader + 1
                ? 0
                : static_cast<uint16_t>((headerLength - kFixedHeader - 1) / kDescriptorSize);
        uint32_t offset = 1;
        fields.resize(count);
        for (uint16_t k = 0; k < count; ++k) {
            const uint8_t* d = header + kFixedHeader + kDescriptorSize * k;
            size_t n = 0;
            while (n < kNameLength && d[n] != '\0' && d[n] != ' ') ++n;
            Field& f = fields[k];
            f.name.assign(reinterpret_cast<const char*>(d), n);
            const uint8_t length = d[16];
            if (offset < recordLength) {
                f.offset = static_cast<uint16_t>(offset);
                f.length = static_cast<uint8_t>(std::min<uint32_t>(length, recordLength - offset));
            }
            offset += length;
            for (uint16_t j = 0; j < k && f.firstOfName; ++j) {
                if (fields[j].name == f.name) f.firstOfName = false;
            }
        }
    }
};

TDbfTable::TDbfTable(std::string_view fileName) {
    // Paths here are not cut to a DOS length: a data directory deeper than
    // that would otherwise name a file that is not there.
    FileName.assign(fileName);
    size_t sep = FileName.find_last_of("/\\:");
    size_t start = sep == std::string::npos ? 0 : sep + 1;
    if (FileName.find('.', start) == std::string::npos) FileName += ".dbf";
}

TDbfTable::~TDbfTable() {
    if (IsOpen) Close();
}

void TDbfTable::Open() {
    if (IsOpen) {
        Status = TDbfStatus::AlreadyOpen;
        return;
    }
    if (!FileExists(FileName)) {
        Status = TDbfStatus::FileNotFound;
        return;
    }
    std::unique_ptr<Impl> t(new (std::nothrow) Impl);
    if (!t) {
        Status = TDbfStatus::NoMemory;
        return;
    }
    Status = t->OpenFile(FileName);
    if (Status == TDbfStatus::Ok) {
        Status = t->ReadHeader();
        if (Status != TDbfStatus::Ok) {
            const int error = CloseFd(t->fd);
            if (error != 0 && Status != TDbfStatus::OsError) Status = t->OsFailure(error);
        }
    }
    if (Status != TDbfStatus::Ok) {
        if (Status == TDbfStatus::OsError) TakeOsError(t->path, t->osError);
        return;
    }
    impl_ = std::move(t);
    FieldCount = static_cast<uint16_t>(impl_->fields.size());
    RecCount = static_cast<int32_t>(impl_->headerCount);
    Deleted = 0;
    IsOpen = true;
    RecNo = 1;
}

void TDbfTable::TakeOsError(const std::string& path, int error) {
    OsError = error;
    OsErrorPath = path;
}

TDbfShape TDbfTable::Shape() const {
    if (!IsOpen) return {};
    return {impl_->headerLength, impl_->recordLength, impl_->headerCount, impl_->fileSize};
}

void TDbfTable::Close() {
    if (!IsOpen) {
        Status = TDbfStatus::NotOpen;
        return;
    }
    int fd = impl_->fd;
    std::string path = std::move(impl_->path);
    impl_.reset();
    IsOpen = false;
    Status = TDbfStatus::Ok;
    if (const int error = CloseFd(fd); error != 0) {
        Status = TDbfStatus::OsError;
        TakeOsError(path, error);
    }
}

void TDbfTable::GoTo(int32_t n) {
    if (!IsOpen) {
        Status = TDbfStatus::NotOpen;
        return;
    }
    if (static_cast<int64_t>(n) > static_cast<int64_t>(impl_->headerCount)) {
        Status = TDbfStatus::OutOfRange;
        return;
    }
    if (n == 0) n = RecNo;
    // No record lies before the first one.
    if (n < 1) {
        Status = TDbfStatus::SeekError;
        return;
    }
    // A record of length 0 lacks even its deletion byte: it cannot be read whole.
    if (impl_->recordLength == 0) {
        Status = TDbfStatus::ShortRead;
        return;
    }
    int64_t offset = impl_->headerLength + (static_cast<int64_t>(n) - 1) * impl_->recordLength;
    impl_->osError = 0;
    const uint8_t* p = impl_->Fetch(offset);
    if (p == nullptr) {
        Status = impl_->osError != 0 ? TDbfStatus::OsError : TDbfStatus::ShortRead;
        if (Status == TDbfStatus::OsError) TakeOsError(impl_->path, impl_->osError);
        return;
    }
    impl_->current = p;
    Deleted = p[0];
    RecNo = n;
    Status = TDbfStatus::Ok;
}

void TDbfTable::First() {
    RecNo = 0;
    Next();
}

void TDbfTable::Next() {
    do {
        if (RecNo == INT32_MAX) {
            Status = TDbfStatus::OutOfRange;
            return;
        }
        ++RecNo;
        GoTo(RecNo);
    } while (Status == TDbfStatus::Ok && Deleted == '*');
}

std::string TDbfTable::GetField(std::string_view name) {
    return std::string(FieldValue(Lookup(name)));
}

bool TDbfTable::FieldStartsWith(std::string_view name, std::string_view text) {
    const FieldRef f = Lookup(name);
    return f.found && FieldValue(f).starts_with(text);
}

namespace {

// Scans records from, to and including the header's last, for a live one whose
// field starts with `text`. A record that cannot be read whole ends the scan
// with the reader's status: what lies beyond it cannot be read either.
bool Scan(TDbfTable& t, int64_t from, uint32_t count, std::string_view name,
          std::string_view text) {
    TDbfTable::FieldRef f = {};
    bool looked = false;
    for (int64_t i = from; i <= count && i <= INT32_MAX; ++i) {
        t.GoTo(static_cast<int32_t>(i));
        if (t.Status != TDbfStatus::Ok) return false;
        if (!looked) {
            f = t.Lookup(name);
            looked = true;
            if (!f.found) return false;
        }
        if (t.Deleted != '*' && t.FieldValue(f).starts_with(text)) return true;
    }
    return false;
}

}  // namespace

bool TDbfTable::Locate(std::string_view name, std::string_view text) {
    if (Status != TDbfStatus::Ok) return false;
    if (!IsOpen) {
        Status = TDbfStatus::NotOpen;
        return false;
    }
    return Scan(*this, 1, impl_->headerCount, name, text);
}

bool TDbfTable::LocateNext(std::string_view name, std::string_view text) {
    if (Status != TDbfStatus::Ok) return false;
    if (!IsOpen) {
        Status = TDbfStatus::NotOpen;
        return false;
    }
    return Scan(*this, static_cast<int64_t>(RecNo) + 1, impl_->headerCount, name, text);
}

TDbfTable::FieldRef TDbfTable::Lookup(std::string_view name) {
    if (!IsOpen) {
        Status = TDbfStatus::NotOpen;
        return {};
    }
    const Impl::Field* f = impl_->Find(name);
    if (f == nullptr) {
        Status = TDbfStatus::FieldNotFound;
        return {};
    }
    Status = TDbfStatus::Ok;
    return {f->offset, f->length, true};
}

std::string_view TDbfTable::FieldValue(FieldRef field) const {
    if (!IsOpen || !field.found) return {};
    return impl_->Value(field.offset, field.length);
}

std::string TDbfTable::FieldName(uint16_t k) const {
    if (!IsOpen || k < 1 || k > impl_->fields.size()) return {};
    return impl_->fields[k - 1].name;
}

TDbfTable::FieldRef TDbfTable::FieldAt(uint16_t k) const {
    if (!IsOpen || k < 1 || k > impl_->fields.size()) return {};
    const Impl::Field& f = impl_->fields[k - 1];
    return {f.offset, f.length, true};
}
