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
        // C, POSIX or nothing say nothing of the terminal: it is asked.
        {"", true, ascii, LocalePlan::AskTerminal},
        {"C", true, ascii, LocalePlan::AskTerminal},
        {"POSIX", true, ascii, LocalePlan::AskTerminal},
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

// BBSVIEW_CHARSET over whatever the locale says.
TEST(TermEnv, CharsetAskedForByTheUser) {
    EXPECT_EQ(CharsetRequested(nullptr), CharsetChoice::Auto);
    EXPECT_EQ(CharsetRequested(""), CharsetChoice::Auto);
    EXPECT_EQ(CharsetRequested("latin1"), CharsetChoice::Auto);
    EXPECT_EQ(CharsetRequested("UTF-8"), CharsetChoice::Utf8);
    EXPECT_EQ(CharsetRequested("utf8"), CharsetChoice::Utf8);
    EXPECT_EQ(CharsetRequested("ACS"), CharsetChoice::Acs);
    const char* ascii = "ANSI_X3.4-1968";
    struct Case {
        const char* env;
        bool loaded;
        const char* codeset;
        CharsetChoice asked;
        LocalePlan want;
    };
    const Case cases[] = {
        {"C", true, ascii, CharsetChoice::Utf8, LocalePlan::TryCUtf8},
        {"C", true, ascii, CharsetChoice::Acs, LocalePlan::Ascii},
        {"C.UTF-8", true, "UTF-8", CharsetChoice::Acs, LocalePlan::Ascii},
        {"C.UTF-8", true, "UTF-8", CharsetChoice::Utf8, LocalePlan::KeepLocale},
        {"de_DE.ISO-8859-1", true, "ISO-8859-1", CharsetChoice::Utf8, LocalePlan::TryCUtf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanLocale(c.env, c.loaded, c.codeset, c.asked), c.want)
            << c.env << " " << int(c.asked);
    }
}

TEST(TermEnv, CursorReportTellsUtf8) {
    EXPECT_EQ(Utf8FromCursorReport("\033[24;2R"), true);
    EXPECT_EQ(Utf8FromCursorReport("\033[1;3R"), false);
    // Typed keys may come before the report.
    EXPECT_EQ(Utf8FromCursorReport("ab\033[7;2R"), true);
    EXPECT_EQ(Utf8FromCursorReport("\033[7;4R"), std::nullopt);  // neither
    EXPECT_EQ(Utf8FromCursorReport(""), std::nullopt);           // no answer
    EXPECT_EQ(Utf8FromCursorReport("\033[7;2"), std::nullopt);   // cut short
    EXPECT_EQ(Utf8FromCursorReport("\033[;2R"), std::nullopt);
    EXPECT_EQ(Utf8FromCursorReport("\033[1;2;3R"), std::nullopt);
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
// Without Unicode: line drawing from the terminal's set, then what the
// locale's codeset has, then ASCII.
TEST(GlyphFallback, TheCodesetsOwnCharactersWhereItHasThem) {
    const auto latin1 = [](char32_t c) { return c <= 0xFF; };
    const auto ascii = [](char32_t c) { return c < 0x80; };
    struct Case {
        uint8_t byte;
        CodesetGlyph latin1, ascii;
    };
    const Case cases[] = {
        {'A', {U'A'}, {U'A'}},
        {0x82, {U'\u00E9'}, {U'e'}},                           // é
        {0x94, {U'\u00F6'}, {U'o'}},                           // ö
        {0xE1, {U'\u00DF'}, {U'B'}},                           // ß
        {0xE0, {U'a'}, {U'a'}},                                // α: not in Latin-1
        {0xC9, {U'+', Acs::ULCorner}, {U'+', Acs::ULCorner}},  // ╔ from the line set
        {0xB1, {U'#', Acs::CkBoard}, {U'#', Acs::CkBoard}},    // ▒
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphWithoutUnicode(c.byte, latin1), c.latin1) << int(c.byte);
        EXPECT_EQ(GlyphWithoutUnicode(c.byte, ascii), c.ascii) << int(c.byte);
    }
}

}  // namespace ui::term
