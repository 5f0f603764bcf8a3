// Code page 437, the character set of the PC text screen, read as text and as
// the screen shows it. Strings inside the program are bytes of this page.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace cp437
