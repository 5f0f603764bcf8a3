#include "ui/ncurses/color_map.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ui::term {
namespace {

TEST(ColorMap, PcColoursBecomeCursesColours) {
    // PC order: black, blue, green, cyan, red, magenta, brown, grey; then the bright ones.
    const int want[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (int pc = 0; pc < 16; ++pc) {
        CellStyle s = StyleFor(static_cast<uint8_t>(pc | (pc << 4)), ColorMode::Sixteen);
        EXPECT_EQ(s.fg, want[pc & 7] + (pc & 8)) << pc;
        // The background's top bit is blink, not brightness.
        EXPECT_EQ(s.bg, want[pc & 7]) << pc;
        EXPECT_EQ(s.blink, pc >= 8) << pc;
        EXPECT_FALSE(s.bold || s.reverse || s.underline || s.dim) << pc;
    }
}

// The attributes the palettes use, as each colour path draws them: the
// terminal's own 16 colours, or the 256-colour entries nearest the PC's.
TEST(ColorMap, SixteenAndTwoFiftySixColourPaths) {
    struct Case {
        const char* what;
        uint8_t attr;
        int fg16, bg16;
        int fg256, bg256;
    };
    const Case cases[] = {
        {"dialog title: white on light grey", 0x7F, 15, COLOR_WHITE, 231, 248},
        {"dialog text: black on light grey", 0x70, COLOR_BLACK, COLOR_WHITE, 16, 248},
        {"menu hot letter: red on grey", 0x74, COLOR_RED, COLOR_WHITE, 124, 248},
        {"blue window text: yellow on blue", 0x1E, 8 + COLOR_YELLOW, COLOR_BLUE, 227, 19},
        {"cursor bar: white on cyan", 0x3F, 15, COLOR_CYAN, 231, 37},
        {"button: black on green", 0x20, COLOR_BLACK, COLOR_GREEN, 16, 34},
        {"disabled: dark grey on grey", 0x78, 8 + COLOR_BLACK, COLOR_WHITE, 240, 248},
        {"desktop: blue on grey", 0x71, COLOR_BLUE, COLOR_WHITE, 19, 248},
        {"brown on magenta", 0x56, COLOR_YELLOW, COLOR_MAGENTA, 130, 127},
        {"light red on red", 0x4C, 8 + COLOR_RED, COLOR_RED, 203, 124},
        {"light blue, green, cyan, magenta", 0x09, 8 + COLOR_BLUE, COLOR_BLACK, 63, 16},
        {"light green", 0x0A, 8 + COLOR_GREEN, COLOR_BLACK, 83, 16},
        {"light cyan", 0x0B, 8 + COLOR_CYAN, COLOR_BLACK, 87, 16},
        {"light magenta", 0x0D, 8 + COLOR_MAGENTA, COLOR_BLACK, 207, 16},
    };
    for (const Case& c : cases) {
        const CellStyle sixteen = StyleFor(c.attr, ColorMode::Sixteen);
        EXPECT_EQ(sixteen.fg, c.fg16) << c.what;
        EXPECT_EQ(sixteen.bg, c.bg16) << c.what;
        const CellStyle many = StyleFor(c.attr, ColorMode::TwoFiftySix);
        EXPECT_EQ(many.fg, c.fg256) << c.what;
        EXPECT_EQ(many.bg, c.bg256) << c.what;
        EXPECT_FALSE(many.bold || many.reverse || many.underline || many.dim) << c.what;
    }
    // Direct colour draws the PC's values themselves.
    EXPECT_EQ(StyleFor(0x7F, ColorMode::Direct), (CellStyle{0xFFFFFF, 0xAAAAAA}));
    EXPECT_EQ(StyleFor(0x16, ColorMode::Direct), (CellStyle{0xAA5500, 0x0000AA}));
}

// Each PC colour's 256-colour entry is the nearest one, worked out here from
// the set's own definition: a 6x6x6 cube of levels 0, 95, 135, ..., 255 from
// 16, and 24 greys 8, 18, ..., 238 from 232.
TEST(ColorMap, TheNearestOfTheTwoFiftySixColours) {
    auto rgb = [](int index) {
        if (index >= 232) {
            const int v = 8 + 10 * (index - 232);
            return std::array<int, 3>{v, v, v};
        }
        const int levels[] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return std::array<int, 3>{levels[i / 36], levels[i / 6 % 6], levels[i % 6]};
    };
    for (int pc = 0; pc < 16; ++pc) {
        const int want[3] = {kPcRgb[pc] >> 16, (kPcRgb[pc] >> 8) & 0xFF, kPcRgb[pc] & 0xFF};
        auto distance = [&](int index) {
            const auto c = rgb(index);
            int d = 0;
            for (int k = 0; k < 3; ++k) d += (c[k] - want[k]) * (c[k] - want[k]);
            return d;
        };
        int best = 16;
        for (int index = 16; index < 256; ++index)
            if (distance(index) < distance(best)) best = index;
        EXPECT_EQ(kPcTo256[pc], best) << "PC colour " << pc;
    }
}

TEST(ColorMap, TheTopBitBlinksInEveryMode) {
    // Light red on black, blinking: the sample issue's deadline line.
    for (ColorMode mode : {ColorMode::Direct, ColorMode::TwoFiftySix, ColorMode::Sixteen,
                           ColorMode::Eight, ColorMode::Mono}) {
        const CellStyle blinking = StyleFor(0x8C, mode);
        CellStyle steady = StyleFor(0x0C, mode);
        EXPECT_TRUE(blinking.blink) << int(mode);
        EXPECT_FALSE(steady.blink) << int(mode);
        steady.blink = true;
        EXPECT_EQ(blinking, steady) << int(mode);  // nothing else changes
    }
    EXPECT_FALSE(StyleFor(0x7F, ColorMode::Sixteen).blink);
}

TEST(ColorMap, EightColoursUseBoldForBrightForegrounds) {
    struct Case {
        uint8_t attr;
        CellStyle want;
    };
    const Case cases[] = {
        {0x07, {COLOR_WHITE, COLOR_BLACK}},
        {0x1F, {COLOR_WHITE, COLOR_BLUE, true}},
        {0x1E, {COLOR_YELLOW, COLOR_BLUE, true}},
        {0x74, {COLOR_RED, COLOR_WHITE}},
        // The top bit of the background blinks.
        {0x9E, {COLOR_YELLOW, COLOR_BLUE, true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StyleFor(c.attr, ColorMode::Eight), c.want) << int(c.attr);
    }
}

CellStyle Mono(bool bold, bool dim, bool reverse, bool underline) {
    CellStyle s;
    s.bold = bold;
    s.dim = dim;
    s.reverse = reverse;
    s.underline = underline;
    return s;
}

TEST(ColorMap, MonochromeScheme) {
    struct Case {
        const char* what;
        uint8_t attr;
        CellStyle want;
    };
    //                                  bold   dim    reverse underline
    const Case cases[] = {
        {"normal", 0x07, Mono(false, false, false, false)},
        {"intense", 0x0F, Mono(true, false, false, false)},
        {"adapter underline", 0x01, Mono(false, false, false, true)},
        {"adapter intense underline", 0x09, Mono(true, false, false, true)},
        {"shadow", 0x08, Mono(false, true, false, false)},
        {"menu bar", 0x70, Mono(false, false, true, false)},
        {"menu hot letter", 0x74, Mono(true, false, true, false)},
        {"menu disabled", 0x78, Mono(false, true, true, false)},
        {"menu cursor bar", 0x20, Mono(false, false, false, true)},
        {"menu cursor bar hot letter", 0x24, Mono(true, false, false, true)},
        {"desktop", 0x71, Mono(true, false, true, false)},
        {"button", 0x20, Mono(false, false, false, true)},
        {"default button", 0x2B, Mono(true, false, false, true)},
        {"focused button", 0x2F, Mono(true, false, true, false)},
        {"disabled button", 0x28, Mono(false, true, false, true)},
        {"input line", 0x1F, Mono(true, false, false, false)},
        {"list box", 0x30, Mono(false, false, false, true)},
        {"blue window text", 0x1E, Mono(true, false, false, false)},
        {"blue window cursor bar", 0x3F, Mono(true, false, true, false)},
        {"selected input text", 0x2F, Mono(true, false, true, false)},
        {"cyan window cursor bar", 0x1F, Mono(true, false, false, false)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StyleFor(c.attr, ColorMode::Mono), c.want) << c.what;
    }
}

// What colour keeps apart in the usual palettes must stay apart without it.
TEST(ColorMap, MonochromeKeepsStatesApart) {
    const std::vector<std::vector<uint8_t>> groups = {
        {0x70, 0x74, 0x78, 0x20,
         0x24},                    // menu: normal, hot letter, disabled, cursor bar, its hot letter
        {0x70, 0x7F},              // frame: passive, active
        {0x70, 0x20, 0x2F, 0x28},  // dialog; button: normal, focused, disabled
        {0x1E, 0x3F},              // blue window: text, cursor bar
        {0x1F, 0x2F},              // input line: text, selected text
        {0x70, 0x30, 0x2F},        // dialog; list box: normal, focused item
        {0x2B, 0x2F, 0x20},        // buttons: default, focused, other
        {0x70, 0x7F},              // label: normal, focused
        {0x30, 0x3E, 0x2F},        // dialog list box: normal, selected, focused item
        {0x30, 0x1F},              // cyan window: text, cursor bar
    };
    for (const auto& g : groups) {
        for (size_t i = 0; i < g.size(); ++i) {
            for (size_t j = i + 1; j < g.size(); ++j) {
                EXPECT_NE(MonoStyle(g[i]), MonoStyle(g[j])) << int(g[i]) << " vs " << int(g[j]);
            }
        }
    }
}

TEST(ColorMap, PairsAreAllocatedOnFirstUse) {
    PairTable eight(64, true);
    EXPECT_EQ(eight.Find(COLOR_WHITE, COLOR_BLACK).pair, 0);
    EXPECT_FALSE(eight.Find(COLOR_WHITE, COLOR_BLACK).isNew);
    PairTable::Lookup first = eight.Find(COLOR_YELLOW, COLOR_BLUE);
    EXPECT_EQ(first.pair, 1);
    EXPECT_TRUE(first.isNew);
    PairTable::Lookup again = eight.Find(COLOR_YELLOW, COLOR_BLUE);
    EXPECT_EQ(again.pair, 1);
    EXPECT_FALSE(again.isNew);
    // All 64 combinations of 8 colours fit into 64 pairs when grey on black is pair 0.
    int distinct = 0;
    for (int fg = 0; fg < 8; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            PairTable::Lookup l = eight.Find(fg, bg);
            if (l.isNew) ++distinct;
            EXPECT_LT(l.pair, 64);
            EXPECT_TRUE(l.pair > 0 || (fg == COLOR_WHITE && bg == COLOR_BLACK));
        }
    }
    EXPECT_EQ(distinct, 62);

    // With colours to spare, grey on black is defined like any other pair.
    PairTable many(65536, false);
    EXPECT_EQ(many.Find(COLOR_WHITE, COLOR_BLACK).pair, 1);

    PairTable tiny(3, false);
    EXPECT_EQ(tiny.Find(1, 2).pair, 1);
    EXPECT_EQ(tiny.Find(2, 3).pair, 2);
    EXPECT_EQ(tiny.Find(3, 4).pair, 0);  // ran out
}

}  // namespace
}  // namespace ui::term
