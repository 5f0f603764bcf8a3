#include "search/keyword.h"

#include <utility>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x80 * kOnes;

// The high bit of each byte of w that is zero; a byte above a zero byte may
// be marked too, so every mark is checked.
uint64_t ZeroBytes(uint64_t w) {
    return (w - kOnes) & ~w & kHigh;
}

bool RestMatches(const char* at, std::string_view upper) {
    for (std::size_t k = 1; k < upper.size(); ++k) {
        if (ascii::Upper(at[k]) != upper[k]) return false;
    }
    return true;
}

// Calls found(place) at each place before `starts` where the first letter
// stands, eight bytes at a time, until it answers true.
template <typename Found>
bool ScanWords(std::string_view text, std::size_t starts, char first, char small, Found found) {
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
        for (uint64_t marks = ZeroBytes(w ^ a) | ZeroBytes(w ^ b); marks != 0; marks &= marks - 1) {
            const std::size_t at = base + (static_cast<std::size_t>(std::countr_zero(marks)) >> 3);
            if (at >= starts) break;
            if (text[at] != first && text[at] != small) continue;
            if (found(at)) return true;
        }
    }
    return false;
}

// The keyword given in capitals already. Every field and blurb record of
// every board goes through here, so it finds the places where the keyword's
// first letter stands (in either case) many bytes at a time and compares the
// rest only there.
bool ContainsUpper(std::string_view text, std::string_view upper) {
    if (upper.empty()) return !text.empty();
    if (upper.size() > text.size()) return false;
    const char first = upper[0];
    const char small = ascii::Lower(first);
    // The places a match can start at.
    const std::size_t starts = text.size() - upper.size() + 1;
    auto found = [&](std::size_t at) { return RestMatches(text.data() + at, upper); };
#if defined(__SSE2__)
    if (text.size() >= 16) {
        const __m128i a = _mm_set1_epi8(first);
        const __m128i b = _mm_set1_epi8(small);
        auto marksOf = [&](const char* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            return static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
        };
        for (std::size_t base = 0; base < starts; base += 16) {
            const std::size_t left = text.size() - base;
            // At the end, the text's last sixteen bytes, their marks moved down.
            const uint32_t marks = left >= 16
                                       ? marksOf(text.data() + base)
                                       : marksOf(text.data() + text.size() - 16) >> (16 - left);
            for (uint32_t m = marks; m != 0; m &= m - 1) {
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(m));
                if (at >= starts) break;
                if (found(at)) return true;
            }
        }
        return false;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        return ScanWords(text, starts, first, small, found);
    }
    for (std::size_t at = 0; at < starts; ++at) {
        if ((text[at] == first || text[at] == small) && found(at)) return true;
    }
    return false;
}

}  // namespace

bool ContainsKeyword(std::string_view text, std::string_view keyword) {
    return ContainsUpper(text, ascii::UpperText(keyword));
}

TKeywordTest::TKeywordTest(std::string_view keyword, std::string blurbPath, TOtherBlurbs other)
    : upper_(ascii::UpperText(keyword)), readsOther_(std::move(other.reads)) {
    if (!blurbPath.empty()) main_.file.emplace(std::move(blurbPath));
    if (readsOther_ && !other.path.empty()) other_.file.emplace(std::move(other.path));
}

bool TKeywordTest::KeywordMatches(const TBbsRecord& candidate) {
    if (ContainsUpper(candidate.NAME.view(), upper_)) return true;
    if (ContainsUpper(candidate.SYSOP.view(), upper_)) return true;
    return BlurbContains(candidate);
}

bool TKeywordTest::BlurbContains(const TBbsRecord& candidate) {
    if (candidate.INDEX == 0) return false;
    const bool other = readsOther_ && readsOther_(candidate);
    return SourceContains(other ? other_ : main_, candidate.INDEX);
}

bool TKeywordTest::SourceContains(TBlurbSource& source, int16_t index) {
    if (!source.file) return false;
    if (!source.tested) {
        // The first blurb of the search reads the file, once, and tests every
        // record: a million boards then cost one lookup each.
        source.tested = true;
        source.file->LoadAll();
        const std::size_t records = source.file->RecordCount();
        std::vector<uint8_t> recordHit(records);
        for (std::size_t r = 0; r < records; ++r)
            recordHit[r] = ContainsUpper(source.file->Record(r), upper_) ? 1 : 0;
        source.hit.assign(records, 0);
        for (std::size_t r = 0; r < records; ++r) {
            for (std::size_t k = 0; k < kBlurbLines && r + k < records; ++k)
                source.hit[r] |= recordHit[r + k];
        }
    }
    // Records past the file's last whole one belong to no blurb.
    const std::size_t first = static_cast<uint16_t>(index);
    return first < source.hit.size() && source.hit[first] != 0;
}
