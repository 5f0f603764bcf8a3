/*
 * Turns an 8-bit PC text attribute (low nibble foreground, high nibble background, top bit blink)
 * into a CellStyle for the terminal's colour mode, and hands out colour pair numbers. StyleFor
 * strips the blink bit, and ColoursFor picks colours from lookup tables or, in monochrome, from
 * MonoStyle's reverse, underline, bold and dim rules. PairTable gives each foreground and
 * background combination a pair number on first use and reuses it afterwards.
 */
#include "ui/ncurses/color_map.h"

#include <cstddef>

namespace ui::term {

namespace {

bool IsDarkHue(int c) {
    return c >= 1 && c <= 6;
}

}  // namespace

CellStyle MonoStyle(uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = attr >> 4;
    // Backgrounds 0, 1 and 8 count as dark and 7 and 15 as paper: attr 0x70 has background 7, so
    // it is drawn reversed.
    const bool dark = bg == 0 || bg == 1 || bg == 8;
    const bool paper = bg == 7 || bg == 15;
    // White on a colour: the current row of a list, a focused button or list
    // item, selected text in an input line.
    const bool bar = fg == 15 && !dark && !paper;
    CellStyle s;
    s.reverse = paper || bar;
    s.underline = (!dark && !paper && !bar) || ((fg & 7) == 1 && bg == 0);
    s.bold = fg >= 9 || (IsDarkHue(fg) && !dark);
    s.dim = fg == 8;
    return s;
}

namespace {

// Colours and video attributes of an attribute without its blink bit.
CellStyle ColoursFor(uint8_t attr, ColorMode mode) {
    const int fg = attr & 0x0F;
    const int bg = attr >> 4;
    switch (mode) {
        case ColorMode::Mono:
            return MonoStyle(attr);
        case ColorMode::Eight: {
            // Only the low three bits pick a colour, and a foreground of 8 or more shows as bold:
            // 0x1E has foreground 14, giving table entry 6 plus bold.
            CellStyle s{kPcToCurses[fg & 7], kPcToCurses[bg & 7]};
            s.bold = fg >= 8;
            return s;
        }
        case ColorMode::Sixteen:
            return {kPcToCurses[fg], kPcToCurses[bg]};
        case ColorMode::TwoFiftySix:
            return {kPcTo256[fg], kPcTo256[bg]};
        case ColorMode::Direct:
            return {kPcRgb[fg], kPcRgb[bg]};
    }
    return {};
}

}  // namespace

CellStyle StyleFor(uint8_t attr, ColorMode mode) {
    CellStyle s = ColoursFor(static_cast<uint8_t>(attr & 0x7F), mode);
    s.blink = (attr & 0x80) != 0;
    return s;
}

PairTable::PairTable(int pairCount, bool keepPairZero)
    : pairs_(256 * 256, int16_t{-1}), pairCount_(pairCount) {
    // When asked, foreground 7 on background 0 is given pair 0 before any allocation.
    if (keepPairZero) pairs_[7 * 256 + 0] = 0;
}

PairTable::Lookup PairTable::Find(int fg, int bg) {
    // Negative colours get pair 0 without allocating.
    if (fg < 0 || bg < 0) return {0, false};
    int16_t* slot = nullptr;
    if (fg < 256 && bg < 256) {
        slot = &pairs_[static_cast<size_t>(fg * 256 + bg)];
    } else {
        // Colours past 255 do not fit the 256 by 256 table and are kept in a list searched
        // linearly.
        for (Wide& w : wide_)
            if (w.fg == fg && w.bg == bg) slot = &w.pair;
        if (slot == nullptr) slot = &wide_.emplace_back(Wide{fg, bg, -1}).pair;
    }
    if (*slot >= 0) return {*slot, false};
    // When the pairs run out, pair 0 is returned and the slot stays -1, so a later call tries
    // again.
    if (next_ >= pairCount_ || next_ > INT16_MAX) return {0, false};
    *slot = static_cast<int16_t>(next_++);
    return {*slot, true};
}

}  // namespace ui::term
