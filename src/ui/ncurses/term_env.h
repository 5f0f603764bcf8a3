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
