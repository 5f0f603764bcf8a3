// The blurb reader on any bytes: single blurbs at indexes the input names,
// and the whole-file load.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "model/blurb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int16_t index = 0;
    // When the input has two bytes or more, its first two, in host byte order, name the index read
    // below; shorter inputs read index 0.
    if (size >= 2) std::memcpy(&index, data, 2);
    const std::string path = fuzz::WriteScratch("bbs.txt", data, size);

    TBlurbFile file(path);
    // Also 0, -1 and the file size divided by kBlurbWidth, cut to 16 bits, so negative indexes and
    // one reckoned from the file's length are read too.
    for (int16_t i :
         {index, int16_t(0), int16_t(-1), int16_t(static_cast<int>(size / kBlurbWidth))}) {
        const TBlurbRecords records = file.Read(i);
        // Whatever the bytes, a read must give at most kBlurbLines lines, each exactly kBlurbWidth
        // long.
        if (records.count > kBlurbLines) __builtin_trap();
        for (std::size_t r = 0; r < records.count; ++r) {
            if (records.line[r].size() != kBlurbWidth) __builtin_trap();
        }
    }
    file.LoadAll();
    for (std::size_t r = 0; r < file.RecordCount(); ++r) {
        if (file.Record(r).size() != kBlurbWidth) __builtin_trap();
    }
    const TBlurb blurb = ReadBlurb(path, index);
    for (const std::string& line : blurb) {
        if (line.size() != kBlurbWidth) __builtin_trap();
    }
    return 0;
}
