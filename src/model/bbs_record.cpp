#include "model/bbs_record.h"

#include <algorithm>
#include <cstring>


namespace {

// Value of one digit in the given base, or -1 when the byte is no such digit.
int DigitValue(char c, uint32_t base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < static_cast<int>(base) ? d : -1;
}

}  // namespace

int16_t ParseIndex(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return 0;  // no digits at all

    // Unsigned arithmetic wraps modulo 2^32, which keeps the low 16 bits exact
    // however long the text is.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return 0;
        value = value * base + static_cast<uint32_t>(d);
    }
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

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
