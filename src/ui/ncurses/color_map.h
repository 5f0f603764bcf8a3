// PC text attributes (low nibble foreground, high nibble background) as curses
// colours and video attributes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ui::term {

enum class ColorMode {
    Mono,     // no colour, or NO_COLOR set
    Eight,    // 8 colours: bright foregrounds by bold, bright backgrounds lost
    Sixteen,  // 16 to 255 colours: the terminal's own 16, every attribute kept apart
    // 256 colours: the PC's 16 from the nearest entries of the 6x6x6 cube and
    // grey ramp, whose values every xterm-like terminal shares. The first 16
    // are the user's theme, often far from the PC's: xterm's grey (7) is
    // #E5E5E5, which leaves white on grey at 1.3:1 against the PC's 2.3:1.
    TwoFiftySix,
    Direct,  // direct colour (the RGB capability): the PC's values themselves
};

// The PC text screen's colours as 0xRRGGBB, in PC order.
inline constexpr std::array<int, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The entry of the 256-colour set nearest to each of them (by distance in
// RGB; #AAAAAA becomes 248, #A8A8A8), in PC order.
inline constexpr std::array<uint8_t, 16> kPcTo256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                                     240, 63, 83, 87, 203, 207, 227, 231};

// PC colour order has red and blue swapped against curses order (bits 0 and 2).
inline constexpr std::array<uint8_t, 16> kPcToCurses = {0, 4,  2,  6,  1, 5,  3,  7,
                                                        8, 12, 10, 14, 9, 13, 11, 15};

struct CellStyle {
    int fg = -1;  // curses colour numbers; -1 in the monochrome scheme
    int bg = -1;
    bool bold = false;
    bool dim = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The monochrome scheme keeps apart what colour keeps apart in the usual
// palettes (bars and dialogs, cursor bars and selections, buttons, hot letters):
//   - background grey or white (7, 15), the bars and dialogs: reverse video;
//   - background black, blue or dark grey (0, 1, 8), windows and input lines:
//     normal video;
//   - white on any other background, the current row of a list, a focused
//     button or list item, selected input text: reverse video, as monochrome
//     screens mark the current row;
//   - any other colour on such a background (green, cyan, red, ...), the menu
//     cursor bar, buttons and list boxes: normal video, underlined;
//   - bright foreground (9-15), or a coloured one (1-6) on a grey, white or
//     coloured background (hot letters): bold; dark grey (8, disabled items and
//     shadows): dim;
//   - blue on black (0x01, 0x09), the monochrome adapter's underline, stays underlined.
CellStyle MonoStyle(uint8_t attr);

// Bit 7 of the attribute is blink, as on the PC text screen; the background
// is the three bits below it.
CellStyle StyleFor(uint8_t attr, ColorMode mode);

// Colour pairs are allocated on first use: an 8-colour terminal often has only
// 64 pairs, and pair 0 cannot be redefined there, so grey on black stays pair 0
// when `keepPairZero` is set.
class PairTable {
  public:
    PairTable(int pairCount, bool keepPairZero);

    struct Lookup {
        int pair = 0;
        bool isNew = false;  // the caller must define the pair
    };
    // Pair 0 when the pairs run out.
    Lookup Find(int fg, int bg);

  private:
    // Indexed by foreground * 256 + background; colours past 255 (direct
    // colour) are kept in the overflow list.
    std::vector<int16_t> pairs_;
    struct Wide {
        int fg, bg;
        int16_t pair;
    };
    std::vector<Wide> wide_;
    int pairCount_;
    int next_ = 1;
};

}  // namespace ui::term
