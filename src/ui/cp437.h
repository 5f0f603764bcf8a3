// Code page 437 as the text-mode screen shows it, and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The glyph of a byte; 0x00-0x1F and 0x7F are the graphic glyphs (☺ ☻ ♥ … ⌂),
// 0x00 and 0xFF show as blanks.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte whose glyph is the character, if the code page has one. ASCII
// (control codes included) maps to itself.
std::optional<uint8_t> UnicodeToCp437(char32_t c);

// Whole strings, for the edges (terminal, file names typed by the user).
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 to code page 437; a character the page lacks, or a malformed
// sequence, becomes the replacement byte.
std::string Utf8ToCp437(std::string_view text, char replacement = '?');

}  // namespace ui
