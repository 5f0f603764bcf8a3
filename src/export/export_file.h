// The buffered output file of a built-in writer.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/fixed_width.h"
#include "model/fixed_str.h"

// Lines are assembled in one large buffer and reach the system in big writes;
// every write and the close are checked. After the first failure nothing more
// is written: what reached the disk stays, and Failed() stays true until the
// next Create.
class TExportFile {
  public:
    TExportFile() = default;
    ~TExportFile();
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    // Opens the output; false (and Failed()) when that fails. A name that is
    // absent or a regular file is written as a temporary file beside it and
    // renamed over it by a successful Close, so that an export cut short
    // leaves the earlier file whole. Anything else (a link to a device, say)
    // is written in place; a FIFO or a socket is refused, as it could block
    // the program or hold no file.
    bool Create(const char* name);
    // Writes to a descriptor that is already open (standard output) as it
    // stands: no temporary file, and Close leaves the descriptor open but
    // still reports whether every byte was written.
    bool Attach(int fd);
    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }
    // The system's error number of the first failure; 0 when none is known.
    int Error() const { return error_; }

    void Put(std::string_view s) {
        if (s.size() > kBufferSize) return PutLarge(s);
        if (!Room(s.size())) return;
        std::memcpy(buf_.get() + len_, s.data(), s.size());
        len_ += s.size();
    }
    void Put(char c) {
        if (!Room(1)) return;
        buf_[len_++] = c;
    }
    // The text cut to w bytes, or blank-filled on the right up to w: the
    // FixWidth rule, applied in place so that no line allocates. Widths are
    // column widths, far below the buffer size.
    void PutFixed(std::string_view s, std::size_t w) {
        if (!Room(w)) return;
        WriteFixed(buf_.get() + len_, s, w);
        len_ += w;
    }
    void EndLine() { Put(std::string_view("\r\n", 2)); }

    // The fast path for the line written per board: room for a whole line of
    // at most n bytes, filled through the returned pointer (see Append below)
    // and committed with Commit; nullptr once the file has failed or is not
    // open.
    char* Reserve(std::size_t n) { return Room(n) ? buf_.get() + len_ : nullptr; }
    void Commit(const char* end) { len_ = static_cast<std::size_t>(end - buf_.get()); }

    // Writes what is buffered and closes the file; false when anything since
    // Create failed, and then a temporary file is removed and the old file
    // kept. Does nothing for a file that is not open.
    bool Close();
    // Ends an export that was stopped: nothing more is written, a temporary
    // file is removed and the old file kept; Failed() becomes true.
    void Discard();

  private:
    // Makes room for n (at most kBufferSize) more bytes; false once the file
    // has failed or when it is not open.
    bool Room(std::size_t n) {
        if (failed_ || fd_ < 0) return false;
        if (len_ + n <= kBufferSize) return true;
        return Flush();
    }
    bool Flush();
    bool WriteAll(const char* p, std::size_t n);
    void PutLarge(std::string_view s);

    static constexpr std::size_t kBufferSize = std::size_t{256} << 10;

    // Closes what is open and readies the buffer; false when there is no
    // memory for it.
    bool Prepare();
    bool OpenInPlace(const char* name);
    void Release();

    void SetFailed(int error) {
        if (!failed_) error_ = error;
        failed_ = true;
    }

    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    bool attached_ = false;
    // Set while writing a temporary file that Close renames to target_.
    std::string temp_;
    std::string target_;
    std::unique_ptr<char[]> buf_;
    std::size_t len_ = 0;
};

// Line assembly into reserved room.
inline char* Append(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The FixWidth rule for a record field and a column width known at compile
// time.
template <std::size_t W, std::size_t N>
inline char* AppendFixed(char* p, const FixedStr<N>& s) {
    return WriteFixed<W, N>(p, s.data(), s.size());
}

// A record field as it is, unpadded; needs room for the field's whole
// capacity.
template <std::size_t N>
inline char* AppendValue(char* p, const FixedStr<N>& s) {
    std::memcpy(p, s.data(), N);
    return p + s.size();
}
