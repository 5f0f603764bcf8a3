// Code page 437 on a terminal that cannot show Unicode: line drawing through
// the terminal's alternate character set, everything else as ASCII.
#pragma once

#include <cstdint>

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

}  // namespace ui::term
