// Code page 437, the character set of the PC text screen, read as text and as
// the screen shows it. Strings inside the program are bytes of this page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The character a byte stands for in text: ASCII as itself, control codes
// included; the upper half as the page has it, 0xFF being the no-break space.
char32_t Char(uint8_t byte);

// What the text screen shows for a byte: the graphic glyphs of 0x01-0x1F and
// 0x7F (☺ ☻ ♥ … ⌂), a blank for 0x00 and 0xFF, and Char for every other byte.
char32_t Glyph(uint8_t byte);

// The byte for a character beyond ASCII: an upper-half byte for a character
// of the upper half (U+00A0 gives 0xFF), a control byte for its graphic glyph.
// Nothing for ASCII characters and for characters the page lacks.
std::optional<uint8_t> ByteOf(char32_t c);

// The byte of a character of text: ASCII (control codes included) as itself,
// ByteOf for the rest.
std::optional<uint8_t> TextByteOf(char32_t c);

// Bytes of the page as UTF-8: each byte as Char (text: file names, exports)
// or as Glyph (what the screen shows).
enum class Reading { Text, Screen };
std::string ToUtf8(std::string_view bytes, Reading reading = Reading::Text);

// What becomes of a character that has no byte, or of bytes that are not
// well-formed UTF-8 (each such byte counts as one character).
struct Missing {
    // The byte put in its place; without one the whole text is refused.
    std::optional<char> replacement;

    static Missing Refuse() { return {}; }
    static Missing Replace(char byte) { return {byte}; }
};

// The first character refused, for a caller that names it.
struct Refusal {
    std::size_t at = 0;      // its byte offset in the UTF-8 text
    char32_t c = 0;          // the character, when it was well-formed
    bool malformed = false;  // the bytes at `at` are not UTF-8
};

// UTF-8 text in the page: each character's byte as byteOf gives it (by
// default TextByteOf), a missing one as `missing` says; the overlong form of
// an ASCII character is missing too. Nothing when the text is refused;
// `refusal`, when given, then says where and why.
using ByteLookup = std::optional<uint8_t> (*)(char32_t);
std::optional<std::string> FromUtf8(std::string_view text, Missing missing,
                                    ByteLookup byteOf = TextByteOf, Refusal* refusal = nullptr);

}  // namespace cp437
