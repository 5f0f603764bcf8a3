// Code page 437 on a terminal that cannot show Unicode: line drawing through
// the terminal's alternate character set, everything else as ASCII.
#pragma once

#include <cstdint>
#include <functional>

namespace ui::term {

enum class Acs : uint8_t {
    None,
    HLine,
    VLine,
    ULCorner,
    URCorner,
    LLCorner,
    LRCorner,
    LTee,
    RTee,
    BTee,
    TTee,
    Plus,
    CkBoard,
    Block,
    Bullet,
    Diamond,
    Degree,
    PlMinus,
    LEqual,
    GEqual,
    Pi,
    Sterling,
    LArrow,
    RArrow,
    UArrow,
    DArrow
};

struct AsciiGlyph {
    char ch = ' ';  // shown when acs is None, or when the terminal has no such character
    Acs acs = Acs::None;
};

AsciiGlyph AsciiFallback(uint8_t byte);

// What a byte is shown as on a terminal without Unicode: line drawing and
// shades from the terminal's own set; other characters as themselves where
// the locale's codeset has them (é, ö, ß under Latin-1); else AsciiFallback.
struct CodesetGlyph {
    char32_t ch = U' ';  // the character to show (AsciiGlyph::ch when acs is used)
    Acs acs = Acs::None;
    friend bool operator==(const CodesetGlyph&, const CodesetGlyph&) = default;
};
CodesetGlyph GlyphWithoutUnicode(uint8_t byte, const std::function<bool(char32_t)>& codesetHas);

}  // namespace ui::term
