#include "model/bbs_record.h"

#include <algorithm>
#include <cstring>


int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    // memcmp compares as unsigned bytes, which is the order the lists use.
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareBoardNames(const TBbsRecord& a, const TBbsRecord& b) {
    return CompareNames(a.NAME.view(), b.NAME.view());
}
