// The special-list reader on any bytes: the input is split into special.inx
// and special.txt, then every list the index names is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "special/special_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how many index records lead the input.
    if (size == 0) return 0;
    const size_t inxSize = std::min<size_t>(size - 1, size_t(data[0]) * kSpecialInxRecord);
    const std::string inx = fuzz::WriteScratch("special.inx", data + 1, inxSize);
    const std::string txt =
        fuzz::WriteScratch("special.txt", data + 1 + inxSize, size - 1 - inxSize);

    const auto index = ReadSpecialIndex(inx);
    if (!index) return 0;
    for (const TSpecialIndexEntry& entry : *index) {
        if (entry.Title.size() > kSpecialInxTitle) __builtin_trap();
        const auto lines = ReadSpecialLines(txt, entry);
        if (lines && lines->size() > entry.LineCount) __builtin_trap();
    }
    return 0;
}
