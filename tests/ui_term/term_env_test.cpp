#include "ui/ncurses/term_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

namespace {

// From TERM and XTERM_VERSION to the colours drawn: the description loaded,
// the number of colours it declares (as terminfo has them), the mode, and
// the highest colour number any PC attribute is then drawn with. Only xterm
// itself, under its own TERM=xterm, is read as having 256; the Linux console
// and a VT100 keep what they have, whatever the environment says.
TEST(TermEnv, ColoursFromTheTerminalsWord) {
    struct Case {
        const char* term;
        const char* xtermVersion;
        const char* description;
        int declared;  // colours of that description
        ColorMode mode;
        int highest;  // -1: no colour at all; 248 is the PC grey, the highest of its 16
    } cases[] = {
        {"xterm", "XTerm(379)", "xterm-256color", 256, ColorMode::TwoFiftySix, 248},
        {"xterm", nullptr, "xterm", 8, ColorMode::Eight, 7},
        {"xterm", "", "xterm", 8, ColorMode::Eight, 7},
        {"xterm-256color", "XTerm(379)", "xterm-256color", 256, ColorMode::TwoFiftySix, 248},
        {"linux", "XTerm(379)", "linux", 8, ColorMode::Eight, 7},
        {"linux", nullptr, "linux", 8, ColorMode::Eight, 7},
        {"vt100", "XTerm(379)", "vt100", 0, ColorMode::Mono, -1},
        {"screen", "XTerm(379)", "screen", 8, ColorMode::Eight, 7},
        {"tmux-256color", "XTerm(379)", "tmux-256color", 256, ColorMode::TwoFiftySix, 248},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + (c.xtermVersion ? c.xtermVersion : "(unset)"));
        EXPECT_EQ(DescriptionFor(c.term, c.xtermVersion), c.description);
        const ColorMode mode = ChooseColorMode(c.declared > 0, c.declared, false);
        EXPECT_EQ(mode, c.mode);
        int highest = -1;
        for (int attr = 0; attr < 256; ++attr) {
            const CellStyle s = StyleFor(static_cast<uint8_t>(attr), mode);
            highest = std::max({highest, s.fg, s.bg});
        }
        EXPECT_EQ(highest, c.highest);
    }
    // The PC's white on grey, the title of every dialog: 231 on 248.
    EXPECT_EQ(StyleFor(0x7F, ColorMode::TwoFiftySix), (CellStyle{231, 248}));
    EXPECT_EQ(DescriptionFor(nullptr, "XTerm(379)"), "");
}

TEST(TermEnv, XtermsOwnModeGoesToXtermAlone) {
    struct Case {
        const char* term;
        const char* xtermVersion;
        bool takes;
    } cases[] = {
        {"xterm", "XTerm(379)", true},
        {"xterm-256color", "XTerm(379)", true},
        {"xterm", nullptr, false},
        {"xterm", "", false},
        // st, rxvt, tmux and the rest send ESC before Alt already; some log
        // every private mode they do not know.
        {"st-256color", nullptr, false},
        {"st-256color", "XTerm(379)", false},
        {"rxvt-unicode-256color", nullptr, false},
        {"tmux-256color", "XTerm(379)", false},
        {"screen", "XTerm(379)", false},
        {nullptr, "XTerm(379)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakesMetaEscapeMode(c.term, c.xtermVersion), c.takes)
            << (c.term ? c.term : "(unset)") << " "
            << (c.xtermVersion ? c.xtermVersion : "(unset)");
    }
}

TEST(TermEnv, ScreenSizeFromLinesAndColumns) {
    struct Case {
        const char* lines;
        const char* columns;
        const char* problem;  // a part of it; "" for none
    } cases[] = {
        {nullptr, nullptr, ""},
        {"25", "80", ""},
        {"1000", "1000", ""},
        {"", "", ""},
        {"abc", "80", ""},  // not a count: curses goes by the terminal
        {"100000", "100000", "LINES=100000 COLUMNS=100000 is too large"},
        {"1001", "80", "LINES=1001 is too large"},
        {"25", "1001", "COLUMNS=1001 is too large"},
        {"99999999999999999999", nullptr, "is too large"},
    };
    for (const Case& c : cases) {
        const std::string problem = ScreenSizeProblem(c.lines, c.columns);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "")
                << (c.lines ? c.lines : "-") << " " << (c.columns ? c.columns : "-");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_NE(problem.find("up to 1000 lines and 1000 columns"), std::string::npos)
                << problem;
        }
    }
}

}  // namespace

}  // namespace ui::term
