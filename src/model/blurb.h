// A board's five-line blurb in bbs.txt: fixed 70-byte records, the blurb being
// the five records from the board's INDEX.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

constexpr std::size_t kBlurbWidth = 70;
constexpr std::size_t kBlurbLines = 5;

using TBlurb = std::array<std::string, kBlurbLines>;

// The whole records of one blurb, in order: five when the file holds them all,
// fewer when it ends early, none when it cannot be read.
struct TBlurbRecords {
    std::array<std::string_view, kBlurbLines> line;
    std::size_t count = 0;
};

// bbs.txt, opened on first use and then kept for many blurbs. Only whole
// records count: one the file ends inside, or cannot read, is not there.
class TBlurbFile {
  public:
    explicit TBlurbFile(std::string path);
    ~TBlurbFile();
    TBlurbFile(const TBlurbFile&) = delete;
    TBlurbFile& operator=(const TBlurbFile&) = delete;

    // The blurb from record `index` (taken as unsigned); the views hold until
    // the next call.
    TBlurbRecords Read(int16_t index);

    // Reads at once every record a 16-bit INDEX can reach (at most 65,540 of
    // them, 4.6 MB), so that a walk over many boards costs one read in all.
    void LoadAll();
    // After LoadAll: the whole records held, and record r of them.
    std::size_t RecordCount() const { return loaded_.size() / kBlurbWidth; }
    std::string_view Record(std::size_t r) const {
        return std::string_view(loaded_).substr(r * kBlurbWidth, kBlurbWidth);
    }

    // Whether the file has been opened: a board without a blurb never opens it.
    bool Opened() const { return opened_; }

  private:
    std::FILE* Open();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool opened_ = false;
    bool isLoaded_ = false;
    std::string loaded_;
    char one_[kBlurbLines * kBlurbWidth] = {};
};

// The five records from record `index` (taken as unsigned) of the file, each
// exactly 70 bytes as stored. Records the file does not hold whole (it ends
// early, or cannot be read) come back as blank rows, never as bytes from
// outside the file.
TBlurb ReadBlurb(const std::string& path, int16_t index);
