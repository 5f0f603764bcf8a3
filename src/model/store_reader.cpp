#include "model/store_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>

#include "model/board_loader.h"
#include "model/board_schema.h"
#include "model/mapped_block.h"
#include "table/dbf_table.h"

bool TwoCores() {
    return std::thread::hardware_concurrency() >= 2;
}

// The run through the table reader, record by record and field by field:
// for a file whose header changed between two opens, where the bytes of a
// record could not be trusted to have the layout the fields were found in,
// and for a layout the row maker does not read.
void ReadRunByFields(const std::string& tablePath, TStoreRun& run) {
    TDbfTable table(tablePath);
    auto noteOsError = [&] {
        if (table.Status != TDbfStatus::OsError || run.osError != 0) return;
        run.osError = table.OsError;
        run.osErrorPath = table.OsErrorPath;
    };
    table.Open();
    noteOsError();
    if (table.Status != TDbfStatus::Ok) return;
    run.opened = true;
    run.hasAreaColumn = table.Lookup(kBoardColumns[kColAreaC].name).found;
    TBoardLoader loader(table);
    if (run.first == 1) {
        table.First();
    } else {
        table.GoTo(run.first);
        if (table.Status == TDbfStatus::Ok && table.Deleted == '*') table.Next();
    }
    constexpr uint32_t kTell = 4096;
    uint32_t sinceTold = 0;
    while (table.Status == TDbfStatus::Ok && table.RecNo <= run.last && run.loaded < run.capacity) {
        TBbsRecord& board = run.out[run.loaded];
        loader.Load(board);
        if (run.entries != nullptr) run.entries[run.loaded] = MakeEntry(board, run.loaded);
        ++run.loaded;
        table.Next();
        if (++sinceTold == kTell) {
            run.done->fetch_add(sinceTold, std::memory_order_relaxed);
            sinceTold = 0;
        }
    }
    run.done->fetch_add(sinceTold, std::memory_order_relaxed);
    run.complete = table.Status == TDbfStatus::OutOfRange ||
                   (table.Status == TDbfStatus::Ok && table.RecNo > run.last);
    noteOsError();
    table.Close();
    noteOsError();
}

namespace {

// ---- the run from the file's bytes ----
//
// The table reader hands a record's fields one call at a time; for every row
// of a big table that is most of the load. Here the table is opened only for
// its header and the places of the columns, and the records are then read in
// large blocks and turned into rows a whole record at a time, with the same
// outcome: the same rows, spare bytes zero, and the same end.

// Where each column's field lies in a row, known when the code is compiled so
// that a field's words go to a fixed place: the text fields one after the
// other, each a length byte and its bytes, then INDEX at its alignment. The
// last entry is the end of the texts.
static_assert(kColIndex == kBoardColumnCount - 1, "INDEX, the one number, comes last");
constexpr std::array<std::size_t, kBoardColumnCount + 1> kRowPlaces = [] {
    std::array<std::size_t, kBoardColumnCount + 1> at{};
    std::size_t p = 0;
    for (std::size_t k = 0; k < kColIndex; ++k) {
        at[k] = p;
        p += kBoardColumns[k].width + 1;
    }
    at[kBoardColumnCount] = p;
    at[kColIndex] = (p + alignof(int16_t) - 1) / alignof(int16_t) * alignof(int16_t);
    return at;
}();

// A field of a record written into a row's FixedStr: its length byte, then the
// bytes, the rest zero; every field where kRowPlaces puts it. That layout is
// checked once before it is relied on.
bool RowLayoutHolds() {
    if constexpr (std::endian::native != std::endian::little) return false;
    const FixedStr<3> probe("ab");
    unsigned char bytes[sizeof probe];
    std::memcpy(bytes, &probe, sizeof probe);
    if (!(bytes[0] == 2 && bytes[1] == 'a' && bytes[2] == 'b' && bytes[3] == 0)) return false;
    const TBbsRecord row{};
    const auto* base = reinterpret_cast<const char*>(&row);
    bool placed = true;
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        placed = placed && reinterpret_cast<const char*>(&BoardField<K>(row)) - base ==
                               static_cast<std::ptrdiff_t>(kRowPlaces[K]);
    });
    return placed;
}
static_assert(std::is_trivially_copyable_v<TBbsRecord> && std::is_standard_layout_v<TBbsRecord>);
static_assert(sizeof(FixedStr<30>) == 31 && alignof(FixedStr<30>) == 1);

#if !defined(__SSE2__)
uint64_t Load64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
#endif

// Where one column lies in the record.
struct TColumnPlace {
    uint16_t from = 0;
    uint16_t length = 0;  // 0 for a column the table lacks
};

TColumnPlace Place(TDbfTable& table, std::string_view name) {
    TColumnPlace c;
    const TDbfTable::FieldRef f = table.Lookup(name);
    const uint16_t recordLength = table.Shape().recordLength;
    if (f.found && f.offset < recordLength) {
        c.from = f.offset;
        c.length = static_cast<uint16_t>(std::min<std::size_t>(f.length, recordLength - f.offset));
    }
    return c;
}

// The row of one record: the text columns in the order of the row's fields,
// each written a whole word at a time into a scratch row (a word that runs
// into the next field is overwritten by it, and holds zeros past the value
// anyway), then the row copied out in one piece. Every value is what the
// table reader's trimmed text gives SetBoardField.
class TRowMaker {
  public:
    explicit TRowMaker(TDbfTable& table) {
        for (std::size_t k = 0; k < kBoardColumnCount; ++k)
            columns_[k] = Place(table, kBoardColumns[k].name);
        std::memset(scratch_, 0, sizeof scratch_);
        std::size_t span = 0;
        fits_ = true;
        for (const TColumnPlace& c : columns_) {
            span = std::max<std::size_t>(span, c.from + c.length);
            fits_ = fits_ && c.length <= 64;
        }
        span_ = span;
        fits_ = fits_ && span <= kBitBytes;
    }

    // False for a layout this maker does not read (a column wider than 64
    // bytes, or one that ends past the record's first 256): the table reader
    // serves such a file.
    bool Fits() const { return fits_; }

    // The record's bytes must be readable from 8 bytes before it to 64 after.
    void Make(const uint8_t* record, TBbsRecord& row) {
        MarkSignificant(record);
        // Each field with its size and place known here, so that its words are
        // copied without a loop.
        ForEachBoardColumn([&](auto k) {
            constexpr std::size_t K = decltype(k)::value;
            if constexpr (kIsTextColumn<K>) Text<K>(record);
        });
        std::memset(scratch_ + kTextEnd, 0, sizeof(TBbsRecord) - kTextEnd);
        std::memcpy(static_cast<void*>(&row), scratch_, sizeof(TBbsRecord));
        const TColumnPlace& index = columns_[kColIndex];
        SetBoardField<kColIndex>(
            row,
            std::string_view(reinterpret_cast<const char*>(record + index.from), Trimmed(index)));
    }

  private:
    template <std::size_t K>
    [[gnu::always_inline]] void Text(const uint8_t* record) {
        constexpr std::size_t N = kBoardColumns[K].width;
        const TColumnPlace& c = columns_[K];
        const uint8_t* p = record + c.from;
        const std::size_t len = std::min<std::size_t>(Trimmed(c), N);
        // The field's length byte, then its bytes.
        uint8_t* to = scratch_ + kRowPlaces[K];
        to[0] = static_cast<uint8_t>(len);
#if defined(__SSE2__)
        // Sixteen bytes at a time, those from the length on cleared by a mask
        // taken from a run of 0xFF bytes followed by zeros.
        static_assert(N <= kMaskRun);
        const uint8_t* mask = kKeepMask.data() + kMaskRun - len;
        for (std::size_t at = 0; at < N; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 1 + at), _mm_and_si128(v, m));
        }
#else
        for (std::size_t at = 0; at < N; at += 8) {
            uint64_t w = Load64(p + at);
            const std::size_t keep = len > at ? std::min<std::size_t>(len - at, 8) : 0;
            if (keep < 8) w &= (uint64_t{1} << (8 * keep)) - 1;
            std::memcpy(to + 1 + at, &w, sizeof w);
        }
#endif
    }

    static constexpr std::size_t kMaskRun = 48;
    static constexpr auto kKeepMask = [] {
        std::array<uint8_t, 2 * kMaskRun> m{};
        for (std::size_t i = 0; i < kMaskRun; ++i) m[i] = 0xFF;
        return m;
    }();

    // The columns of a record of the size lie in its first 256 bytes:
    // one bit per byte of them, set for a byte that is neither blank nor NUL,
    // made for the whole record at once, gives every column's trimmed length
    // without a loop that stops at a place each value decides.
    static constexpr std::size_t kBitBytes = 256;

    void MarkSignificant(const uint8_t* record) {
#if defined(__SSE2__)
        const __m128i blank = _mm_set1_epi8(0x20);
        for (std::size_t at = 0; at < span_; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + at));
            const __m128i pad = _mm_cmpeq_epi8(_mm_or_si128(v, blank), blank);
            const uint64_t bits = ~static_cast<uint64_t>(_mm_movemask_epi8(pad)) & 0xFFFF;
            if (at % 64 == 0) bits_[at / 64] = 0;
            bits_[at / 64] |= bits << (at % 64);
        }
#else
        for (std::size_t at = 0; at < span_; at += 8) {
            uint64_t t = Load64(record + at) & ~0x2020202020202020ULL;
            t |= t >> 4;
            t |= t >> 2;
            t |= t >> 1;
            t &= 0x0101010101010101ULL;
            if constexpr (std::endian::native == std::endian::little) {
                const uint64_t bits = (t * 0x8040201008040201ULL) >> 56;
                if (at % 64 == 0) bits_[at / 64] = 0;
                bits_[at / 64] |= bits << (at % 64);
            }
        }
#endif
        // The word past the last one marked reads as no bytes at all.
        bits_[(span_ + 63) / 64] = 0;
    }

    // The column's length without its trailing blanks and NULs.
    std::size_t Trimmed(const TColumnPlace& c) const {
        const std::size_t w = c.from / 64;
        const unsigned shift = c.from % 64;
        // Two shifts, so that a shift of 0 does not shift by 64.
        uint64_t bits = bits_[w] >> shift | (bits_[w + 1] << 1) << (63 - shift);
        if (c.length < 64) bits &= (uint64_t{1} << c.length) - 1;
        return bits != 0 ? static_cast<std::size_t>(64 - std::countl_zero(bits)) : 0;
    }

    std::array<TColumnPlace, kBoardColumnCount> columns_;
    std::size_t span_ = 0;
    bool fits_ = false;
    uint64_t bits_[kBitBytes / 64 + 2] = {};
    static constexpr std::size_t kTextEnd = kRowPlaces[kBoardColumnCount];
    // Room for the last field's whole words past the row's end.
    alignas(TBbsRecord) uint8_t scratch_[sizeof(TBbsRecord) + 64];
};

// Records read in blocks of about a megabyte, each with room before and after
// for whole-word reads.
class TRecordBlocks {
  public:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    static constexpr std::size_t kBefore = 8;
    static constexpr std::size_t kAfter = 64;

    TRecordBlocks(int fd, const TDbfShape& shape) : fd_(fd), shape_(shape) {
        perBlock_ = std::max<std::size_t>(1, kBlock / std::max<std::size_t>(1, shape.recordLength));
        buffer_.reset(new uint8_t[kBefore + perBlock_ * shape.recordLength + kAfter]());
    }

    // Record n (from 1, at most the header's count), or null when it cannot be
    // read whole: error() then holds the system's code when the system failed.
    const uint8_t* Fetch(int64_t n) {
        if (n >= first_ && n < first_ + count_) return Data() + (n - first_) * shape_.recordLength;
        return Read(n);
    }
    int error() const { return error_; }

  private:
    const uint8_t* Read(int64_t n) {
        first_ = n;
        count_ = 0;
        const std::size_t records = static_cast<std::size_t>(std::min<int64_t>(
            static_cast<int64_t>(perBlock_), int64_t{shape_.recordCount} - n + 1));
        const std::size_t want = records * shape_.recordLength;
        const int64_t offset = shape_.headerLength + (n - 1) * int64_t{shape_.recordLength};
        std::size_t got = 0;
        while (got < want) {
            const ssize_t r =
                ::pread(fd_, Data() + got, want - got, static_cast<off_t>(offset + got));
            if (r > 0) {
                got += static_cast<std::size_t>(r);
            } else if (r == 0) {
                break;
            } else if (errno != EINTR) {
                error_ = errno;
                return nullptr;
            }
        }
        count_ = static_cast<int64_t>(got / shape_.recordLength);
        return count_ > 0 ? Data() : nullptr;
    }
    uint8_t* Data() { return buffer_.get() + kBefore; }

    int fd_;
    TDbfShape shape_;
    std::size_t perBlock_ = 1;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t first_ = 0;
    int64_t count_ = 0;
    int error_ = 0;
};

// The next live record from n on, as the table reader's Next finds it: TDbfStatus::Ok
// with the record, TDbfStatus::OutOfRange past the header's count, TDbfStatus::ShortRead for a
// record the file does not hold whole, TDbfStatus::OsError when the system failed.
[[gnu::always_inline]] inline TDbfStatus NextLive(TRecordBlocks& blocks, const TDbfShape& shape,
                                                  int64_t& n, const uint8_t*& record) {
    for (;; ++n) {
        if (n > INT32_MAX || n > int64_t{shape.recordCount}) return TDbfStatus::OutOfRange;
        if (shape.recordLength == 0) return TDbfStatus::ShortRead;
        record = blocks.Fetch(n);
        if (record == nullptr)
            return blocks.error() != 0 ? TDbfStatus::OsError : TDbfStatus::ShortRead;
        if (record[0] != '*') return TDbfStatus::Ok;
    }
}

}  // namespace

bool ReadRunFromBytes(const std::string& tablePath, TStoreRun& run) {
    static const bool layoutHolds = RowLayoutHolds();
    if (!layoutHolds) return false;
    TDbfTable table(tablePath);
    table.Open();
    if (table.Status != TDbfStatus::Ok) return false;
    const TDbfShape shape = table.Shape();
    const bool hasAreaColumn = table.Lookup(kBoardColumns[kColAreaC].name).found;
    TRowMaker maker(table);
    const std::string path = ResolveDataFile(table.FileName);
    table.Close();
    if (table.Status != TDbfStatus::Ok || !maker.Fits()) return false;

    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    uint8_t header[12];
    if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
    const auto le = [&](int at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | header[at + i];
        return v;
    };
    if (le(4, 4) != shape.recordCount || le(8, 2) != shape.headerLength ||
        le(10, 2) != shape.recordLength)
        return false;

    run.opened = true;
    run.hasAreaColumn = hasAreaColumn;
    TRecordBlocks blocks(fd, shape);
    int64_t n = run.first;
    const uint8_t* record = nullptr;
    TDbfStatus status = NextLive(blocks, shape, n, record);
    constexpr uint32_t kTell = 4096;
    uint32_t sinceTold = 0;
    while (status == TDbfStatus::Ok && n <= run.last && run.loaded < run.capacity) {
        TBbsRecord& board = run.out[run.loaded];
        maker.Make(record, board);
        if (run.entries != nullptr) run.entries[run.loaded] = MakeEntry(board, run.loaded);
        ++run.loaded;
        ++n;
        status = NextLive(blocks, shape, n, record);
        if (++sinceTold == kTell) {
            run.done->fetch_add(sinceTold, std::memory_order_relaxed);
            sinceTold = 0;
        }
    }
    run.done->fetch_add(sinceTold, std::memory_order_relaxed);
    run.complete = status == TDbfStatus::OutOfRange || (status == TDbfStatus::Ok && n > run.last);
    if (status == TDbfStatus::OsError) {
        run.osError = blocks.error();
        run.osErrorPath = path;
    }
    return true;
}

namespace {

void ReadRun(const std::string& tablePath, TStoreRun& run) {
    Prefault(run.out, std::size_t{run.capacity} * sizeof(TBbsRecord));
    if (run.entries != nullptr)
        Prefault(run.entries, std::size_t{run.capacity} * sizeof(TNameSortEntry));
    if (!ReadRunFromBytes(tablePath, run)) ReadRunByFields(tablePath, run);
    if (run.entries != nullptr) SortEntries(run.entries, run.entries + run.loaded);
}

// Each run on a thread of its own while this one tells the progress; a run
// that gets no thread is read here.
void ReadSideBySide(const std::string& tablePath, TStoreRun (&runs)[2],
                    const TStoreProgress& progress, uint64_t total) {
    std::future<void> work[2];
    for (int k : {1, 0}) {
        try {
            work[k] = std::async(std::launch::async, [&, k] { ReadRun(tablePath, runs[k]); });
        } catch (const std::system_error&) {
        }
    }
    for (int k : {0, 1}) {
        if (!work[k].valid()) {
            ReadRun(tablePath, runs[k]);
            continue;
        }
        while (work[k].wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (progress) progress(runs[k].done->load(std::memory_order_relaxed), total);
        }
        work[k].get();  // passes on what the run threw
    }
}

}  // namespace

TRowsRead ReadRows(const std::string& tablePath, int32_t claimed, uint32_t slots, TBbsRecord* rows,
                   TNameSortEntry* entries, const TStoreProgress& progress) {
    std::atomic<uint64_t> done{0};
    TRowsRead read;
    read.split = slots >= kParallelRows && TwoCores();
    if (!read.split) {
        read.half = slots;
        read.runs[0] = TStoreRun{1, std::max(claimed, 0), rows, slots, &done, entries};
        ReadRun(tablePath, read.runs[0]);
        read.runs[0].done = nullptr;
        return read;
    }
    const int32_t half = static_cast<int32_t>(slots / 2);
    read.half = static_cast<uint32_t>(half);
    read.runs[0] = TStoreRun{1, half, rows, read.half, &done};
    // The second run reads on to the table's claimed end, so that a table cut
    // short ends its rows as a scan would end them.
    read.runs[1] =
        TStoreRun{half + 1, std::max(claimed, half), rows + half, slots - read.half, &done};
    if (entries != nullptr) {
        read.runs[0].entries = entries;
        read.runs[1].entries = entries + half;
    }
    ReadSideBySide(tablePath, read.runs, progress, slots);
    // Neither run may point at this frame's counter once it is gone.
    read.runs[0].done = read.runs[1].done = nullptr;
    return read;
}
