// An issue of the list in memory, as the sample sources describe it and the
// data files store it, with the layouts of its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "dbfwrite/issue_tables.h"

// bbs.txt holds five 70-byte records per blurb; records 0-4 are the block that
// INDEX 0 (no blurb) points at, so real blurbs start at record 5.
constexpr std::size_t kBlurbRecordSize = 70;
constexpr std::size_t kBlurbLines = 5;
// INDEX is read back as an unsigned 16-bit record number.
constexpr std::size_t kMaxBlurbRecord = 0xFFFF;

// special.inx: title length, 40 title bytes, int32 first record, uint16 count.
constexpr std::size_t kSpecialIndexSize = 47;
constexpr std::size_t kSpecialTitleMax = 40;
// special.txt: length byte L, attribute byte, L - 1 text bytes, padding.
constexpr std::size_t kSpecialLineSize = 81;
constexpr std::size_t kSpecialTextMax = 79;

struct SpecialLine {
    uint8_t attribute = 0x07;
    std::string text;  // code page 437, at most kSpecialTextMax
};

struct SpecialList {
    std::string title;  // code page 437, at most kSpecialTitleMax
    std::vector<SpecialLine> lines;
};

// All texts in code page 437. Board rows carry their INDEX already.
struct Issue {
    std::vector<DbfRow> areas;
    std::vector<DbfRow> boards;
    std::vector<DbfRow> control;
    std::string blurbs;  // the whole of bbs.txt
    std::vector<SpecialList> specials;
};

// The bytes of special.inx and special.txt for the lists, in order.
std::string BuildSpecialIndex(const std::vector<SpecialList>& lists);
std::string BuildSpecialText(const std::vector<SpecialList>& lists);

// The five 70-byte records of one blurb: each line blank-filled, missing lines
// blank. Lines must fit (at most five, at most 70 bytes each).
std::string BlurbRecords(const std::vector<std::string>& lines);

// Writes the six files of the issue into the directory (which must exist);
// false with a reason in error on the first failure.
bool WriteIssue(const std::string& dir, const Issue& issue, std::string& error);

// Writes whole bytes to a file; false when that fails.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
