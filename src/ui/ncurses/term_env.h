// Decisions taken from the environment at start-up, as pure functions of
// their inputs.
#pragma once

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

enum class LocalePlan {
    KeepLocale,  // the user's locale is UTF-8
    TryCUtf8,    // no usable locale (unset, C, POSIX, or not installed): C.UTF-8 if it exists
    Ascii,       // the user's terminal is declared to be another character set
};

// envLocale: EffectiveLocale(); loaded: whether setlocale(LC_CTYPE, "")
// succeeded; codeset: nl_langinfo(CODESET) after it.
LocalePlan PlanLocale(std::string_view envLocale, bool loaded, std::string_view codeset);

}  // namespace ui::term
