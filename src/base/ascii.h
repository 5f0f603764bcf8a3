// ASCII letter case: A-Z and a-z only. Every other byte, the letters of the
// code page's upper half included, is left as it is, so a fold never changes
// what a byte means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ascii {

constexpr bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr uint8_t Upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
constexpr uint8_t Lower(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}
constexpr char Upper(char c) {
    return static_cast<char>(Upper(static_cast<uint8_t>(c)));
}
constexpr char Lower(char c) {
    return static_cast<char>(Lower(static_cast<uint8_t>(c)));
}

// Whether the two are equal but for the case of A-Z.
constexpr bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// The text with a-z turned into A-Z.
inline std::string UpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Upper(c);
    return out;
}

}  // namespace ascii
