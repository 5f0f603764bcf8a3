/*
 * Pure decisions made from environment values and terminal replies, each taking the raw getenv
 * strings (null allowed) and returning a value without touching curses. They refuse unusable TERM
 * names, choose the terminal description and whether xterm's meta-escape mode is sent, and check
 * LINES and COLUMNS against the screen limits. They also pick the colour mode and its count, and
 * plan the locale from LC_ALL, LC_CTYPE, LANG and an explicit charset choice, falling back to
 * reading a cursor-position reply.
 */
#include "ui/ncurses/term_env.h"

#include <cctype>

#include "base/ascii.h"
#include "base/utf8.h"

namespace ui::term {

namespace {

std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s) out += ascii::Lower(c);
    return out;
}

}  // namespace

std::string TermNameProblem(const char* term) {
    if (term == nullptr || *term == '\0') {
        return "The terminal type is not set (TERM is empty); a full-screen terminal is needed.";
    }
    std::string_view name(term);
    if (name == "dumb") {
        return "The terminal type \"dumb\" cannot position the cursor; a full-screen terminal is "
               "needed.";
    }
    return {};
}

// Only a TERM of exactly "xterm" together with a non-empty XTERM_VERSION is changed; a null TERM
// gives an empty name.
std::string DescriptionFor(const char* term, const char* xtermVersion) {
    if (term == nullptr) return {};
    const bool inXterm = xtermVersion != nullptr && *xtermVersion != '\0';
    if (inXterm && std::string_view(term) == "xterm") return "xterm-256color";
    return term;
}

// Any TERM starting with "xterm" counts, e.g. "xterm-256color", but only when XTERM_VERSION is set
// and non-empty.
bool TakesMetaEscapeMode(const char* term, const char* xtermVersion) {
    if (term == nullptr || xtermVersion == nullptr || *xtermVersion == '\0') return false;
    return std::string_view(term).starts_with("xterm");
}

namespace {

// A count curses would read from the variable: digits only; 0 for none.
long SizeValue(const char* value) {
    if (value == nullptr || *value == '\0') return 0;
    long n = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        // Digits read after n reaches 1e9 are no longer added, so an overlong value cannot
        // overflow long. A value with any non-digit reads as 0, the same as unset.
        if (n < 1'000'000'000) n = n * 10 + (*p - '0');
    }
    return n;
}

}  // namespace

std::string ScreenSizeProblem(const char* linesValue, const char* columnsValue) {
    const long l = SizeValue(linesValue), c = SizeValue(columnsValue);
    if (l <= kMaxScreenLines && c <= kMaxScreenColumns) return {};
    std::string asked;
    // When both values are over their limits, both are named, separated by one space.
    if (l > kMaxScreenLines) asked += "LINES=" + std::to_string(l);
    if (c > kMaxScreenColumns)
        asked += std::string(asked.empty() ? "" : " ") + "COLUMNS=" + std::to_string(c);
    return "The screen size " + asked + " is too large: up to " + std::to_string(kMaxScreenLines) +
           " lines and " + std::to_string(kMaxScreenColumns) +
           " columns are taken. Unset LINES and COLUMNS to use the terminal's own size.";
}

bool NoColorRequested(const char* noColor) {
    return noColor != nullptr && *noColor != '\0';
}

ColorMode ChooseColorMode(bool hasColors, int colors, bool noColor, bool direct) {
    // The tests run in order: 8 colours gives Eight, 88 gives Sixteen, exactly 256 gives
    // TwoFiftySix even with the RGB flag, and Direct needs both the flag and more than 256
    // colours.
    if (noColor || !hasColors || colors < 8) return ColorMode::Mono;
    if (direct && colors > 256) return ColorMode::Direct;
    if (colors >= 256) return ColorMode::TwoFiftySix;
    return colors >= 16 ? ColorMode::Sixteen : ColorMode::Eight;
}

int ColorCount(ColorMode mode) {
    switch (mode) {
        case ColorMode::Mono:
            return 0;
        case ColorMode::Eight:
            return 8;
        case ColorMode::Sixteen:
            return 16;
        case ColorMode::TwoFiftySix:
        case ColorMode::Direct:
            return 256;
    }
    return 0;
}

// The first non-empty of LC_ALL, LC_CTYPE and LANG, the order in which the C library ranks them.
std::string_view EffectiveLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* v : {lcAll, lcCtype, lang}) {
        if (v != nullptr && *v != '\0') return v;
    }
    return {};
}

bool IsUtf8Codeset(std::string_view codeset) {
    return utf8::IsUtf8Codeset(codeset);
}

CharsetChoice CharsetRequested(const char* value) {
    if (value == nullptr) return CharsetChoice::Auto;
    // Compared without regard to case, so "UTF-8" and "Utf8" both choose Utf8; anything else, an
    // empty value included, means Auto.
    const std::string v = Lower(value);
    if (v == "utf8" || v == "utf-8") return CharsetChoice::Utf8;
    if (v == "acs") return CharsetChoice::Acs;
    return CharsetChoice::Auto;
}

LocalePlan PlanLocale(std::string_view envLocale, bool loaded, std::string_view codeset,
                      CharsetChoice requested) {
    const bool utf8Locale = loaded && IsUtf8Codeset(codeset);
    // An explicit "acs" wins even in a UTF-8 locale.
    if (requested == CharsetChoice::Acs) return LocalePlan::Ascii;
    if (requested == CharsetChoice::Utf8) {
        return utf8Locale ? LocalePlan::KeepLocale : LocalePlan::TryCUtf8;
    }
    if (utf8Locale) return LocalePlan::KeepLocale;
    // "de_DE.ISO-8859-1" says what the terminal shows, installed or not.
    std::string_view name = envLocale.substr(0, envLocale.find('@'));
    if (size_t dot = name.find('.'); dot != std::string_view::npos) {
        return IsUtf8Codeset(name.substr(dot + 1)) ? LocalePlan::TryCUtf8 : LocalePlan::Ascii;
    }
    // An installed locale without a UTF-8 codeset (other than C and POSIX) is real.
    if (loaded && !name.empty() && name != "C" && name != "POSIX") return LocalePlan::Ascii;
    // A locale named without its codeset and not installed ("en_US") was
    // meant for a terminal of today's kind.
    if (!loaded && !name.empty() && name != "C" && name != "POSIX") return LocalePlan::TryCUtf8;
    // Left here: an empty name, C or POSIX.
    return LocalePlan::AskTerminal;
}

std::optional<bool> Utf8FromCursorReport(std::string_view reply) {
    const size_t start = reply.rfind("\033[");
    if (start == std::string_view::npos || reply.empty() || reply.back() != 'R')
        return std::nullopt;
    // start + 2 skips ESC and '[', and the length drops those two bytes and the final 'R':
    // "\033[5;3R" gives the body "5;3".
    const std::string_view body = reply.substr(start + 2, reply.size() - start - 3);
    const size_t semi = body.find(';');
    if (semi == std::string_view::npos || semi == 0) return std::nullopt;
    const std::string_view row = body.substr(0, semi), col = body.substr(semi + 1);
    for (std::string_view part : {row, col}) {
        if (part.empty() || part.size() > 4) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
    }
    // A column of 2 reads as UTF-8 and 3 as not; any other column gives no answer.
    if (col == "2") return true;
    if (col == "3") return false;
    return std::nullopt;
}

}  // namespace ui::term
