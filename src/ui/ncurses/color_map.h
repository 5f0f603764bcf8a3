// PC text attributes (low nibble foreground, high nibble background) as curses
// colours and video attributes.
#pragma once

#include <array>
#include <cstdint>

namespace ui::term {

enum class ColorMode {
    Mono,     // no colour, or NO_COLOR set
    Eight,    // 8 colours: bright foregrounds by bold, bright backgrounds lost
    Sixteen,  // 16 or more colours: every attribute exact
};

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
//   - any other background (green, cyan, red, ...), the cursor bars, selections,
//     buttons and list boxes: normal video, underlined;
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
    std::array<int16_t, 256> pairs_;
    int pairCount_;
    int next_ = 1;
};

}  // namespace ui::term
