#include "search/keyword.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x80 * kOnes;

// The high bit of each byte of w that is zero; a byte above a zero byte may
// be marked too, so every mark is checked.
uint64_t ZeroBytes(uint64_t w) {
    return (w - kOnes) & ~w & kHigh;
}

char Capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool RestMatches(const char* at, std::string_view upper) {
    for (std::size_t k = 1; k < upper.size(); ++k) {
        if (Capital(at[k]) != upper[k]) return false;
    }
    return true;
}

// The keyword given in capitals already. Every field and blurb record of
// every board goes through here, so it finds the places where the keyword's
// first letter stands (in either case) eight bytes at a time and compares
// the rest only there.
bool ContainsUpper(std::string_view text, std::string_view upper) {
    if (upper.empty()) return !text.empty();
    if (upper.size() > text.size()) return false;
    const char first = upper[0];
    const char small = first >= 'A' && first <= 'Z' ? static_cast<char>(first + 32) : first;
    // The places a match can start at.
    const std::size_t starts = text.size() - upper.size() + 1;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t a = static_cast<uint8_t>(first) * kOnes;
        const uint64_t b = static_cast<uint8_t>(small) * kOnes;
        for (std::size_t base = 0; base < starts; base += 8) {
            // Eight bytes from base; at the end, the text's last eight moved down
            // (a copy of fewer bytes costs more than the whole test).
            const std::size_t left = text.size() - base;
            uint64_t w = 0;
            if (left >= 8) {
                std::memcpy(&w, text.data() + base, 8);
            } else if (text.size() >= 8) {
                std::memcpy(&w, text.data() + text.size() - 8, 8);
                w >>= 8 * (8 - left);
            } else {
                std::memcpy(&w, text.data() + base, left);
            }
            // Byte k of the word is text[base + k]: the lowest mark comes first.
            for (uint64_t marks = ZeroBytes(w ^ a) | ZeroBytes(w ^ b); marks != 0;
                 marks &= marks - 1) {
                const std::size_t at = base + (static_cast<std::size_t>(std::countr_zero(marks)) >> 3);
                if (at >= starts) break;
                if (text[at] != first && text[at] != small) continue;
                if (RestMatches(text.data() + at, upper)) return true;
            }
        }
        return false;
    }
    for (std::size_t at = 0; at < starts; ++at) {
        if ((text[at] == first || text[at] == small) && RestMatches(text.data() + at, upper))
            return true;
    }
    return false;
}

}  // namespace

bool ContainsKeyword(std::string_view text, std::string_view keyword) {
    return ContainsUpper(text, UpperText(keyword));
}

TKeywordTest::TKeywordTest(std::string_view keyword, std::string blurbPath)
    : upper_(UpperText(keyword)) {
    if (!blurbPath.empty()) blurbs_.emplace(std::move(blurbPath));
}

bool TKeywordTest::KeywordMatches(const TBbsRecord& candidate) {
    if (ContainsUpper(candidate.NAME.view(), upper_)) return true;
    if (ContainsUpper(candidate.SYSOP.view(), upper_)) return true;
    return blurbs_ && BlurbContains(candidate);
}

bool TKeywordTest::RecordContains(std::size_t record) {
    uint8_t& hit = recordHit_[record];
    if (hit == 0) hit = ContainsUpper(blurbs_->Record(record), upper_) ? 2 : 1;
    return hit == 2;
}

bool TKeywordTest::BlurbContains(const TBbsRecord& candidate) {
    if (!blurbs_ || candidate.INDEX == 0) return false;
    if (recordHit_.empty()) {
        // The first blurb of the search reads the file, once.
        blurbs_->LoadAll();
        recordHit_.assign(blurbs_->RecordCount(), 0);
    }
    const std::size_t first = static_cast<uint16_t>(candidate.INDEX);
    for (std::size_t k = 0; k < kBlurbLines; ++k) {
        const std::size_t r = first + k;
        if (r >= recordHit_.size()) break;  // past the file's last whole record
        if (RecordContains(r)) return true;
    }
    return false;
}
