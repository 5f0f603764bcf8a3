// Decisions taken from the environment at start-up, as pure functions of
// their inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/ncurses/color_map.h"

namespace ui::term {

// Why TERM cannot be used before its description is even looked up ("" when
// it may be): unset, empty, or a terminal known to lack cursor addressing.
std::string TermNameProblem(const char* term);

// The terminal description to load for TERM. xterm sets TERM=xterm, whose
// description has 8 colours, yet draws 256 (its white on its colour 7 is
// 1.26:1; the PC's grey from the 256-colour set is 2.38:1); xterm itself, and
// only xterm, puts XTERM_VERSION into its child's environment. So TERM=xterm
// with XTERM_VERSION set (not empty) loads xterm-256color, which differs from
// xterm in its colours alone; any other TERM is taken as it is.
std::string DescriptionFor(const char* term, const char* xtermVersion);

// Whether to switch xterm's metaSendsEscape (private mode 1036) on while the
// program runs: only in xterm itself (XTERM_VERSION set and TERM an xterm
// one). Other terminals send ESC before an Alt key already, and some log
// every private mode they do not know.
bool TakesMetaEscapeMode(const char* term, const char* xtermVersion);

// The largest screen the program takes, in lines and columns.
inline constexpr int kMaxScreenLines = 1000;
inline constexpr int kMaxScreenColumns = 1000;

// Why the size that LINES and COLUMNS ask for cannot be used ("" when it
// can, or when they ask nothing): curses takes them over the terminal's own
// size.
std::string ScreenSizeProblem(const char* linesValue, const char* columnsValue);

// NO_COLOR counts only when set and not empty.
bool NoColorRequested(const char* noColor);

// direct: the description has the RGB capability, so colour numbers past 255
// are 0xRRGGBB values.
ColorMode ChooseColorMode(bool hasColors, int colors, bool noColor, bool direct = false);

// The number Colors() reports for a mode.
int ColorCount(ColorMode mode);

// The locale variable that decides the character set: LC_ALL, else LC_CTYPE,
// else LANG (the first one set and not empty).
std::string_view EffectiveLocale(const char* lcAll, const char* lcCtype, const char* lang);

bool IsUtf8Codeset(std::string_view codeset);

// What BBSVIEW_CHARSET asks for: "utf8" (or "utf-8") a terminal that reads
// UTF-8, "acs" one that does not (its own line-drawing set and the locale's
// characters); unset or anything else leaves it to the locale.
enum class CharsetChoice { Auto, Utf8, Acs };
CharsetChoice CharsetRequested(const char* value);

enum class LocalePlan {
    KeepLocale,   // the user's locale is UTF-8
    TryCUtf8,     // UTF-8 asked for or named by an uninstalled locale: C.UTF-8 if it exists
    AskTerminal,  // C, POSIX or no locale: says nothing of the terminal, so ask it
    Ascii,        // the terminal reads another character set: line drawing and the codeset's own
};

// envLocale: EffectiveLocale(); loaded: whether setlocale(LC_CTYPE, "")
// succeeded; codeset: nl_langinfo(CODESET) after it.
LocalePlan PlanLocale(std::string_view envLocale, bool loaded, std::string_view codeset,
                      CharsetChoice requested = CharsetChoice::Auto);

// What the terminal answers to a cursor position request (ESC [ 6 n) sent
// after a carriage return and the two bytes of "é" in UTF-8: ESC [ row ; 2 R
// from a terminal that reads UTF-8, column 3 from one that takes each byte as
// a character. Empty for anything else.
std::optional<bool> Utf8FromCursorReport(std::string_view reply);

}  // namespace ui::term
