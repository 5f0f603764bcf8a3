// The special lists of an issue: special.inx names each list and where its
// lines lie in special.txt; special.txt holds the lines with their colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/issue.h"
#include "model/fixed_str.h"
#include "output/output_file.h"

// special.inx: 47-byte records without a header, numbers little-endian:
// title length (1), title (40), first record (signed 32-bit), line count
// (unsigned 16-bit).
constexpr std::size_t kSpecialInxRecord = 47;
constexpr std::size_t kSpecialInxTitle = 40;
// special.txt: 81-byte records: length L (1), attribute (1), text (79), the
// text being L - 1 characters.
constexpr std::size_t kSpecialTxtRecord = 81;
constexpr std::size_t kSpecialTxtText = 79;

struct TSpecialIndexEntry {
    std::string Title;  // at most 40 characters, code page 437
    int32_t FirstRecord = 0;
    uint16_t LineCount = 0;
};

// One line of a list: a PC text attribute and its text. Fixed size, so that a
// list costs about as much memory as its records do on disk.
struct TSpecialLine {
    uint8_t Attr = 0x07;
    FixedStr<kSpecialTxtText> Text;
};

using TSpecialLines = std::vector<TSpecialLine>;

// One record of each file, as stored; a length above the maximum counts as
// the maximum.
TSpecialIndexEntry DecodeIndexRecord(const char (&record)[kSpecialInxRecord]);
TSpecialLine DecodeLineRecord(const char (&record)[kSpecialTxtRecord]);

// Every whole record of the index file, in file order (a partial record at
// its end is left out); nullopt when the file cannot be opened or read.
std::optional<std::vector<TSpecialIndexEntry>> ReadSpecialIndex(const std::string& path);

// The entry's lines (records F to F + N - 1), in display order, as far as the
// text file holds them whole: records before 0 or past the end belong to no
// list. Nullopt when the file cannot be opened or read. What the file holds is
// read at once, so a damaged line count costs no more than the file.
std::optional<TSpecialLines> ReadSpecialLines(const std::string& path,
                                              const TSpecialIndexEntry& entry);

// Writes each line's text without its attribute, followed by CR LF, to a new
// file of that name (an existing one is replaced), through the guarded
// writer: a file of the issue is refused, and a failed run leaves what was
// at the name. Not written when the file could not be created, or a write or
// the close failed.
TOutputOutcome WriteSpecialText(const std::string& path, const TSpecialLines& lines,
                                const TIssue& issue);
