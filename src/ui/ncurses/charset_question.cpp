#include "ui/ncurses/charset_question.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/ncurses/term_env.h"
#include "ui/ncurses/terminal_restore.h"

namespace ui::term {

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Asks the terminal whether it reads UTF-8: "é" in UTF-8 at the start of the
// line, then where the cursor went. The line is blanked again. No answer
// within half a second counts as no.
bool TerminalReadsUtf8() {
    struct termios saved {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    struct termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    // A signal while the modes are changed (Ctrl-C still is one) puts them
    // back and blanks the line.
    ArmRestore("\r\033[K", &saved);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) {
        DisarmRestore();
        return false;
    }
    WriteRaw("\r\xC3\xA9\033[6n");
    std::string reply;
    const int64_t end = NowMs() + 500;
    while (reply.size() < 64 && (reply.empty() || reply.back() != 'R')) {
        const int64_t left = end - NowMs();
        struct pollfd p {
            STDIN_FILENO, POLLIN, 0
        };
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char c;
        if (read(STDIN_FILENO, &c, 1) != 1) break;
        reply += c;
    }
    WriteRaw("\r\033[K");
    // A report cut short would otherwise reach the program as keys
    // (ESC [ 1 ; 3 R reads as Alt-F3).
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    DisarmRestore();
    return Utf8FromCursorReport(reply).value_or(false);
}

}  // namespace

bool ChooseUnicode() {
    const bool loaded = std::setlocale(LC_CTYPE, "") != nullptr;
    const LocalePlan plan =
        PlanLocale(EffectiveLocale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")), loaded,
                   nl_langinfo(CODESET), CharsetRequested(getenv("BBSVIEW_CHARSET")));
    auto cUtf8 = [] {
        return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
               IsUtf8Codeset(nl_langinfo(CODESET));
    };
    switch (plan) {
        case LocalePlan::KeepLocale:
            return true;
        case LocalePlan::Ascii:
            return false;
        case LocalePlan::TryCUtf8:
            return cUtf8();
        case LocalePlan::AskTerminal:
            return TerminalReadsUtf8() && cUtf8();
    }
    return false;
}

}  // namespace ui::term
