#include "search/keyword.h"

#include <cstring>

namespace {

// Capitals of a to z, eight bytes at a time; bytes above 127 stay as they are.
uint64_t UpperWord(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    const uint64_t low7 = w & ~kHigh;
    const uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;    // high bit: >= 'a'
    const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: > 'z'
    const uint64_t small = atLeastA & ~aboveZ & ~w & kHigh;
    return w ^ (small >> 2);  // 0x80 >> 2 is the case bit 0x20
}

void UpperInto(char* out, std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        w = UpperWord(w);
        std::memcpy(out + i, &w, 8);
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
}

// The keyword given in capitals already.
bool ContainsUpper(std::string_view text, std::string_view upper) {
    if (upper.empty()) return !text.empty();
    if (upper.size() > text.size()) return false;
    // Board fields and blurb records are short: they fit the stack buffer.
    char small[128];
    std::string large;
    char* buf = small;
    if (text.size() > sizeof small) {
        large.resize(text.size());
        buf = large.data();
    }
    UpperInto(buf, text);
    return std::string_view(buf, text.size()).find(upper) != std::string_view::npos;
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
