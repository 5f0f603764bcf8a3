// Letter case for matching text the user types against the list: ASCII's
// letters and the accented letters of code page 437 that the page holds in
// both cases (Ç ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ). The accented letters
// without a capital in the page, and the Greek letters, which DOS used as
// mathematical signs, stay as they are. Sorting and the name order never
// fold (ascii.h keeps to A-Z for the keyword search).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace letter_case {

namespace detail {
constexpr std::array<uint8_t, 256> MakeFoldTable() {
    std::array<uint8_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i);
    for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 'a');
    // capital, small
    constexpr uint8_t kPairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                     {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
    for (const auto& p : kPairs) t[p[0]] = p[1];
    return t;
}
inline constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();
}  // namespace detail

// The small letter of a capital; every other byte as it is.
constexpr uint8_t Fold(uint8_t c) {
    return detail::kFold[c];
}

inline std::string FoldText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(Fold(static_cast<uint8_t>(c)));
    return out;
}

// Where the folded needle first stands in the text with its letters folded;
// npos when nowhere. An empty needle stands at 0.
inline std::size_t FindFolded(std::string_view text, std::string_view foldedNeedle) {
    const std::size_t n = foldedNeedle.size();
    if (n == 0) return 0;
    if (n > text.size()) return std::string_view::npos;
    const uint8_t first = static_cast<uint8_t>(foldedNeedle[0]);
    for (std::size_t at = 0; at + n <= text.size(); ++at) {
        if (Fold(static_cast<uint8_t>(text[at])) != first) continue;
        std::size_t k = 1;
        while (k < n &&
               Fold(static_cast<uint8_t>(text[at + k])) == static_cast<uint8_t>(foldedNeedle[k]))
            ++k;
        if (k == n) return at;
    }
    return std::string_view::npos;
}

}  // namespace letter_case
