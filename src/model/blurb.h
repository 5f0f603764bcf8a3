// A board's five-line blurb in bbs.txt: fixed 70-byte records, the blurb being
// the five records from the board's INDEX.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr std::size_t kBlurbWidth = 70;
constexpr std::size_t kBlurbLines = 5;

using TBlurb = std::array<std::string, kBlurbLines>;

// The five records from record `index` (taken as unsigned) of the file, each
// exactly 70 bytes as stored. Records the file does not hold whole (it ends
// early, or cannot be read) come back as blank rows, never as bytes from
// outside the file.
TBlurb ReadBlurb(const std::string& path, int16_t index);
