// The buffered output file of a built-in writer.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/fixed_width.h"
#include "model/fixed_str.h"
#include "output/output_file.h"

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

    // Opens the output through the guarded writer; false (and Failed())
    // when that fails or is refused. Whatever happens to the run, what was at
    // the name stays whole unless the file had to be written in place.
    bool Create(const std::string& name, const TIssue& issue);
    // Writes to a descriptor that is already open (standard output) as it
    // stands: Close leaves the descriptor open but still reports whether
    // every byte was written.
    bool Attach(int fd);
    bool IsOpen() const { return out_.IsOpen(); }
    bool Failed() const { return out_.Failed(); }
    // The system's error number of the first failure; 0 when none is known.
    int Error() const { return out_.Error(); }
    TOutputRefusal Refusal() const { return out_.Refusal(); }
    // After a failed or stopped run: what was at the name was changed.
    bool TargetChanged() const { return out_.TargetChanged(); }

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

    // Writes what is buffered and puts the file at its name; false when
    // anything since Create failed, and then the new contents are dropped.
    // Does nothing for a file that is not open.
    bool Close();
    // Ends an export that was stopped: nothing more is written and the new
    // contents are dropped; Failed() becomes true.
    void Discard();

  private:
    // Makes room for n (at most kBufferSize) more bytes; false once the file
    // has failed or when it is not open.
    bool Room(std::size_t n) {
        if (!ready_) return false;
        if (len_ + n <= kBufferSize) return true;
        return Flush();
    }
    bool Flush();
    void PutLarge(std::string_view s);

    static constexpr std::size_t kBufferSize = std::size_t{256} << 10;

    // Readies the buffer; false when there is no memory for it.
    bool Prepare();
    void Release();

    TOutputFile out_;
    // Open, not failed, and a buffer: bytes may be put.
    bool ready_ = false;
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
