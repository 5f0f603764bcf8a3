#include "model/blurb.h"

#include <cstdio>

#include "table/dbf_table.h"

TBlurb ReadBlurb(const std::string& path, int16_t index) {
    TBlurb lines;
    lines.fill(std::string(kBlurbWidth, ' '));
    std::FILE* f = std::fopen(ResolveDataFile(path).c_str(), "rb");
    if (f == nullptr) return lines;
    const long start = static_cast<long>(static_cast<uint16_t>(index)) * kBlurbWidth;
    if (std::fseek(f, start, SEEK_SET) == 0) {
        char record[kBlurbWidth];
        for (auto& line : lines) {
            if (std::fread(record, 1, kBlurbWidth, f) != kBlurbWidth) break;
            line.assign(record, kBlurbWidth);
        }
    }
    std::fclose(f);
    return lines;
}
