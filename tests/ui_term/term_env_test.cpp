#include "ui/ncurses/term_env.h"

#include <gtest/gtest.h>

#include "ui/ncurses/glyph_fallback.h"

namespace ui::term {
namespace {

TEST(TermEnv, TermNames) {
    EXPECT_NE(TermNameProblem(nullptr), "");
    EXPECT_NE(TermNameProblem(""), "");
    EXPECT_NE(TermNameProblem("dumb").find("\"dumb\""), std::string::npos);
    EXPECT_EQ(TermNameProblem("xterm-256color"), "");
    EXPECT_EQ(TermNameProblem("linux"), "");
}

TEST(TermEnv, ColourChoice) {
    EXPECT_FALSE(NoColorRequested(nullptr));
    EXPECT_FALSE(NoColorRequested(""));
    EXPECT_TRUE(NoColorRequested("1"));
    EXPECT_TRUE(NoColorRequested("no"));

    struct Case {
        bool hasColors;
        int colors;
        bool noColor;
        ColorMode mode;
        int count;
        bool direct = false;
    };
    const Case cases[] = {
        {true, 256, false, ColorMode::TwoFiftySix, 256},
        {true, 16, false, ColorMode::Sixteen, 16},
        {true, 88, false, ColorMode::Sixteen, 16},
        {true, 8, false, ColorMode::Eight, 8},
        {true, 256, true, ColorMode::Mono, 0},
        {false, 0, false, ColorMode::Mono, 0},
        {true, 2, false, ColorMode::Mono, 0},
        {true, 0x1000000, false, ColorMode::Direct, 256, true},
        // Many colours without the RGB flag are still numbered entries.
        {true, 0x1000000, false, ColorMode::TwoFiftySix, 256, false},
        {true, 256, false, ColorMode::TwoFiftySix, 256, true},
        {true, 0x1000000, true, ColorMode::Mono, 0, true},
    };
    for (const Case& c : cases) {
        ColorMode m = ChooseColorMode(c.hasColors, c.colors, c.noColor, c.direct);
        EXPECT_EQ(m, c.mode) << c.colors << " " << c.noColor;
        EXPECT_EQ(ColorCount(m), c.count) << c.colors << " " << c.noColor;
    }
}

TEST(TermEnv, LocaleVariablePrecedence) {
    EXPECT_EQ(EffectiveLocale("A", "B", "C"), "A");
    EXPECT_EQ(EffectiveLocale("", "B", "C"), "B");
    EXPECT_EQ(EffectiveLocale(nullptr, nullptr, "C.UTF-8"), "C.UTF-8");
    EXPECT_EQ(EffectiveLocale(nullptr, "", nullptr), "");
}

TEST(TermEnv, LocalePlan) {
    struct Case {
        const char* env;
        bool loaded;
        const char* codeset;
        LocalePlan want;
    };
    const char* ascii = "ANSI_X3.4-1968";
    const Case cases[] = {
        {"C.UTF-8", true, "UTF-8", LocalePlan::KeepLocale},
        {"de_DE.utf8", true, "UTF-8", LocalePlan::KeepLocale},
        {"", true, ascii, LocalePlan::TryCUtf8},
        {"C", true, ascii, LocalePlan::TryCUtf8},
        {"POSIX", true, ascii, LocalePlan::TryCUtf8},
        {"en_US.UTF-8", false, ascii, LocalePlan::TryCUtf8},  // named but not installed
        {"en_US.utf8@euro", false, ascii, LocalePlan::TryCUtf8},
        {"en_US", false, ascii, LocalePlan::TryCUtf8},
        {"de_DE.ISO-8859-1", false, ascii, LocalePlan::Ascii},
        {"de_DE.ISO-8859-1", true, "ISO-8859-1", LocalePlan::Ascii},
        {"de_DE", true, "ISO-8859-1", LocalePlan::Ascii},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanLocale(c.env, c.loaded, c.codeset), c.want) << c.env << " " << c.loaded;
    }
}

TEST(GlyphFallback, EveryByteHasAPrintableStandIn) {
    for (int b = 0; b < 256; ++b) {
        AsciiGlyph g = AsciiFallback(static_cast<uint8_t>(b));
        EXPECT_TRUE(g.ch >= 0x20 && g.ch < 0x7F) << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(g.ch, b);
        }
        // Every single and double line piece is drawn from the line set.
        if (b >= 0xB3 && b <= 0xDA) {
            EXPECT_NE(g.acs, Acs::None) << b;
        }
    }
    struct Case {
        uint8_t byte;
        Acs acs;
        char ch;
    };
    const Case cases[] = {
        {0xC9, Acs::ULCorner, '+'}, {0xBB, Acs::URCorner, '+'}, {0xC8, Acs::LLCorner, '+'},
        {0xD9, Acs::LRCorner, '+'}, {0xCD, Acs::HLine, '-'},    {0xB3, Acs::VLine, '|'},
        {0xC3, Acs::LTee, '+'},     {0xB1, Acs::CkBoard, '#'},  {0xDB, Acs::Block, '#'},
        {0x1E, Acs::UArrow, '^'},   {0x1F, Acs::DArrow, 'v'},   {0x82, Acs::None, 'e'},
        {0x9A, Acs::None, 'U'},     {0xDC, Acs::None, ' '},     {0x00, Acs::None, ' '},
    };
    for (const Case& c : cases) {
        AsciiGlyph g = AsciiFallback(c.byte);
        EXPECT_EQ(g.acs, c.acs) << int(c.byte);
        EXPECT_EQ(g.ch, c.ch) << int(c.byte);
    }
}

}  // namespace
}  // namespace ui::term
