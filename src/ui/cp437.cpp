#include "ui/cp437.h"

#include <array>
#include <utility>

#include "base/cp437.h"

namespace ui {
namespace {

// Characters that users type for a glyph the code page draws a little differently.
constexpr std::array<std::pair<char32_t, uint8_t>, 5> kAliases = {{
    {U'\u03B2', 0xE1},  // beta typed for the sharp s the page draws as one
    {U'\u03BC', 0xE6},  // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign for omega
    {U'\u2208', 0xEE},  // element of for epsilon
    {U'\u2205', 0xED},  // empty set for phi
}};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
    return cp437::Glyph(byte);
}

std::optional<uint8_t> UnicodeToCp437(char32_t c) {
    // Plain ASCII is its own byte, control codes included: the caller decides
    // whether a control code is a key or a character.
    if (c < 0x7F) return static_cast<uint8_t>(c);
    if (auto byte = cp437::ByteOf(c)) return byte;
    for (const auto& [glyph, byte] : kAliases) {
        if (glyph == c) return byte;
    }
    return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
    return cp437::ToUtf8(bytes, cp437::Reading::Screen);
}

std::string Utf8ToCp437(std::string_view text, char replacement) {
    return *cp437::FromUtf8(text, cp437::Missing::Replace(replacement), UnicodeToCp437);
}

}  // namespace ui
