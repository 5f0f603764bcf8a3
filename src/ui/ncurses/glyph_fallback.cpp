#include "ui/ncurses/glyph_fallback.h"

namespace ui::term {

namespace {

// 0x80-0xAF and 0xE0-0xFF without a line-drawing counterpart: the nearest
// ASCII letter or sign.
constexpr char kLatin[] = "CueaaaaceeeiiiAA"  // 0x80
                          "EaAooouuyOUc#YPf"  // 0x90
                          "aiounNao?--?" "?!<>";  // 0xA0
constexpr char kGreekAndSigns[] = "aBGpSsutFTOd8fen"  // 0xE0
                                  "=+><()/~o..vn2# ";  // 0xF0

AsciiGlyph Line(Acs acs, char ch) {
    return {ch, acs};
}

}  // namespace

AsciiGlyph AsciiFallback(uint8_t b) {
    if (b >= 0x20 && b < 0x7F) return {static_cast<char>(b), Acs::None};
    switch (b) {
        case 0x00: case 0xFF: return {' ', Acs::None};
        case 0x04: return Line(Acs::Diamond, '*');
        case 0x07: case 0xF9: case 0xFA: return Line(Acs::Bullet, '.');
        case 0x10: case 0x1A: return Line(Acs::RArrow, '>');
        case 0x11: case 0x1B: return Line(Acs::LArrow, '<');
        case 0x18: case 0x1E: return Line(Acs::UArrow, '^');
        case 0x19: case 0x1F: return Line(Acs::DArrow, 'v');
        case 0x12: return {'|', Acs::None};
        case 0x1D: return {'-', Acs::None};
        case 0x7F: return {'^', Acs::None};
        case 0x9C: return Line(Acs::Sterling, '#');
        case 0xB0: case 0xB1: case 0xB2: return Line(Acs::CkBoard, '#');
        case 0xB3: case 0xBA: return Line(Acs::VLine, '|');
        case 0xB4: case 0xB5: case 0xB6: case 0xB9: return Line(Acs::RTee, '+');
        case 0xB7: case 0xB8: case 0xBB: case 0xBF: return Line(Acs::URCorner, '+');
        case 0xBC: case 0xBD: case 0xBE: case 0xD9: return Line(Acs::LRCorner, '+');
        case 0xC0: case 0xC8: case 0xD3: case 0xD4: return Line(Acs::LLCorner, '+');
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return Line(Acs::BTee, '+');
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return Line(Acs::TTee, '+');
        case 0xC3: case 0xC6: case 0xC7: case 0xCC: return Line(Acs::LTee, '+');
        case 0xC4: case 0xCD: return Line(Acs::HLine, '-');
        case 0xC5: case 0xCE: case 0xD7: case 0xD8: return Line(Acs::Plus, '+');
        case 0xD5: case 0xD6: case 0xC9: case 0xDA: return Line(Acs::ULCorner, '+');
        case 0xDB: case 0xFE: return Line(Acs::Block, '#');
        // Half blocks draw button shadows; without them the shadow's colour remains.
        case 0xDC: case 0xDD: case 0xDE: case 0xDF: return {' ', Acs::None};
        case 0xE3: return Line(Acs::Pi, 'p');
        case 0xF1: return Line(Acs::PlMinus, '+');
        case 0xF2: return Line(Acs::GEqual, '>');
        case 0xF3: return Line(Acs::LEqual, '<');
        case 0xF8: return Line(Acs::Degree, 'o');
        default: break;
    }
    if (b >= 0x80 && b < 0xB0) return {kLatin[b - 0x80], Acs::None};
    if (b >= 0xE0) return {kGreekAndSigns[b - 0xE0], Acs::None};
    return {'*', Acs::None};  // the other control-code glyphs (smileys, card suits, notes)
}

}  // namespace ui::term
