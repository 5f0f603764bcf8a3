#include "ui/ncurses/ncurses_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ui/cp437.h"
#include "ui/ncurses/color_map.h"
#include "ui/ncurses/glyph_fallback.h"
#include "ui/ncurses/input_decode.h"
#include "base/pending_files.h"
#include "base/child_group.h"
#include "ui/ncurses/term_env.h"

namespace ui {

namespace {

// ncurses reports only presses and releases; mode 1002 adds motion while a
// button is down, for dragging windows and scroll bar thumbs.
constexpr const char* kDragOn = "\033[?1002h";
constexpr const char* kDragOff = "\033[?1002l";
// xterm sends Alt-x as the eighth bit set on x unless metaSendsEscape (1036)
// is on; then it sends ESC x, which is unambiguous. Its old value is saved
// (XTSAVE) and put back on the way out; a terminal that cannot save it is
// left with the mode off, xterm's default.
constexpr const char* kMetaEscOn = "\033[?1036s\033[?1036h";
constexpr const char* kMetaEscOff = "\033[?1036l\033[?1036r";

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS,  SIGFPE, SIGILL};

// Signal and terminate handlers cannot reach the backend object, so what they
// need to give the terminal back lives here.
std::atomic<bool> g_active{false};
std::atomic<bool> g_dragOn{false};
std::atomic<bool> g_metaEscOn{false};
struct sigaction g_oldActions[std::size(kFatalSignals)];
bool g_installed[std::size(kFatalSignals)] = {};
std::terminate_handler g_oldTerminate = nullptr;

// What endwin would send, worked out while curses could still be asked: a
// signal handler may only write(2) and tcsetattr(3), never call curses.
char g_restoreSeq[512];
size_t g_restoreLen = 0;
struct termios g_savedModes {};
bool g_haveModes = false;

void AppendRestore(const char* seq) {
    if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return;
    const size_t n = std::strlen(seq);
    if (g_restoreLen + n > sizeof g_restoreSeq) return;
    std::memcpy(g_restoreSeq + g_restoreLen, seq, n);
    g_restoreLen += n;
}

void WriteRaw(const char* seq, size_t len);

// Async-signal-safe: the escape sequences and the saved terminal modes only.
void RestoreFromSignal() {
    if (!g_active.exchange(false)) return;
    g_dragOn = false;
    g_metaEscOn = false;
    WriteRaw(g_restoreSeq, g_restoreLen);
    if (g_haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

void OnFatalSignal(int sig) {
    const int saved = errno;
    // An export cut off here leaves no temporary file behind.
    pending_files::UnlinkAll();
    RestoreFromSignal();
    // SA_RESETHAND has put the default action back and the signal stays
    // blocked until this handler returns: the re-raised signal then ends the
    // process with the status a parent expects (a fault re-runs the faulting
    // instruction, which now ends it).
    raise(sig);
    errno = saved;
}

// Set when the terminal was given back for a stop; the backend takes it
// again at its next read or flush.
std::atomic<bool> g_stopped{false};
struct sigaction g_oldStop {};
bool g_stopInstalled = false;

void OnStop(int);

void CatchStop() {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read waiting for a key returns, so the screen comes
    // back at once on fg instead of at the next key.
    sa.sa_flags = 0;
    sigaction(SIGTSTP, &sa, nullptr);
}

// Ctrl-Z typed (the backend raises the signal) or a SIGTSTP from outside:
// give the terminal back as on the way out, stop with the default action,
// and once continued leave the taking back to ordinary code.
void OnStop(int) {
    const int saved = errno;
    if (g_active.load() && !g_stopped.exchange(true)) {
        WriteRaw(g_restoreSeq, g_restoreLen);
        if (g_haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    StopChildGroup();
    raise(SIGTSTP);
    // Pending while this handler runs; unblocking it stops the process here.
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ContinueChildGroup();
    CatchStop();
    errno = saved;
}

[[noreturn]] void OnTerminate() {
    RestoreTerminal();
    if (g_oldTerminate != nullptr) g_oldTerminate();
    std::abort();
}

void InstallHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction old {};
        sigaction(kFatalSignals[i], nullptr, &old);
        // A signal the parent chose to ignore (nohup) stays ignored.
        g_installed[i] = old.sa_handler != SIG_IGN;
        if (g_installed[i]) sigaction(kFatalSignals[i], &sa, &g_oldActions[i]);
    }
    g_oldTerminate = std::set_terminate(OnTerminate);
    // Installed before newterm, which then leaves SIGTSTP to this handler. A
    // parent that ignores it (no job control) keeps it ignored.
    sigaction(SIGTSTP, nullptr, &g_oldStop);
    g_stopInstalled = g_oldStop.sa_handler != SIG_IGN;
    if (g_stopInstalled) CatchStop();
}

void RemoveHandlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (g_installed[i]) sigaction(kFatalSignals[i], &g_oldActions[i], nullptr);
        g_installed[i] = false;
    }
    std::set_terminate(g_oldTerminate);
    g_oldTerminate = nullptr;
    if (g_stopInstalled) sigaction(SIGTSTP, &g_oldStop, nullptr);
    g_stopInstalled = false;
}

// Straight to the terminal: curses keeps its own buffer, and a signal handler
// may not use stdio.
void WriteRaw(const char* seq, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(STDOUT_FILENO, seq + done, len - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void WriteRaw(const char* seq) {
    WriteRaw(seq, std::strlen(seq));
}

bool Valid(const char* cap) {
    return cap != nullptr && cap != reinterpret_cast<const char*>(-1);
}

std::string Quoted(const char* s) {
    return std::string("\"") + s + "\"";
}

int64_t NowMs();

// Asks the terminal whether it reads UTF-8: "é" in UTF-8 at the start of the
// line, then where the cursor went. Before curses starts; the line is blanked
// again. No answer within half a second counts as no.
bool TerminalReadsUtf8() {
    struct termios saved {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    struct termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return false;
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
    return term::Utf8FromCursorReport(reply).value_or(false);
}

// Decides between Unicode and the terminal's own character set; sets
// LC_CTYPE only, as the rest of the program must keep reading and writing
// numbers the C way.
bool ChooseUnicode() {
    const bool loaded = std::setlocale(LC_CTYPE, "") != nullptr;
    const term::LocalePlan plan = term::PlanLocale(
        term::EffectiveLocale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")), loaded,
        nl_langinfo(CODESET), term::CharsetRequested(getenv("BBSVIEW_CHARSET")));
    auto cUtf8 = [] {
        return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
               term::IsUtf8Codeset(nl_langinfo(CODESET));
    };
    switch (plan) {
        case term::LocalePlan::KeepLocale:
            return true;
        case term::LocalePlan::Ascii:
            return false;
        case term::LocalePlan::TryCUtf8:
            return cUtf8();
        case term::LocalePlan::AskTerminal:
            return TerminalReadsUtf8() && cUtf8();
    }
    return false;
}

// Under xterm-256color Home and End come as ESC [1~ and ESC [4~, under
// tmux-256color the keypad sends sequences the description lacks.
void DefineMissingKeys() {
    struct Seq {
        const char* seq;
        int code;
    };
    static constexpr Seq kSeqs[] = {
        {"\033[1~", KEY_HOME}, {"\033[H", KEY_HOME}, {"\033OH", KEY_HOME},  {"\033[4~", KEY_END},
        {"\033[F", KEY_END},   {"\033OF", KEY_END},  {"\033OM", KEY_ENTER},
    };
    for (const Seq& s : kSeqs) {
        if (key_defined(s.seq) == 0) define_key(s.seq, s.code);
    }
}

const cchar_t* WideAcs(term::Acs acs) {
    switch (acs) {
        case term::Acs::None:
            return nullptr;
        case term::Acs::HLine:
            return WACS_HLINE;
        case term::Acs::VLine:
            return WACS_VLINE;
        case term::Acs::ULCorner:
            return WACS_ULCORNER;
        case term::Acs::URCorner:
            return WACS_URCORNER;
        case term::Acs::LLCorner:
            return WACS_LLCORNER;
        case term::Acs::LRCorner:
            return WACS_LRCORNER;
        case term::Acs::LTee:
            return WACS_LTEE;
        case term::Acs::RTee:
            return WACS_RTEE;
        case term::Acs::BTee:
            return WACS_BTEE;
        case term::Acs::TTee:
            return WACS_TTEE;
        case term::Acs::Plus:
            return WACS_PLUS;
        case term::Acs::CkBoard:
            return WACS_CKBOARD;
        case term::Acs::Block:
            return WACS_BLOCK;
        case term::Acs::Bullet:
            return WACS_BULLET;
        case term::Acs::Diamond:
            return WACS_DIAMOND;
        case term::Acs::Degree:
            return WACS_DEGREE;
        case term::Acs::PlMinus:
            return WACS_PLMINUS;
        case term::Acs::LEqual:
            return WACS_LEQUAL;
        case term::Acs::GEqual:
            return WACS_GEQUAL;
        case term::Acs::Pi:
            return WACS_PI;
        case term::Acs::Sterling:
            return WACS_STERLING;
        case term::Acs::LArrow:
            return WACS_LARROW;
        case term::Acs::RArrow:
            return WACS_RARROW;
        case term::Acs::UArrow:
            return WACS_UARROW;
        case term::Acs::DArrow:
            return WACS_DARROW;
    }
    return nullptr;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct NcursesBackend::State {
    SCREEN* screen = nullptr;
    Point size;
    std::vector<Cell> cells;
    std::vector<Cell> shown;
    bool redrawAll = true;

    Point cursor;
    bool cursorVisible = false;
    int shownVisibility = -1;

    term::ColorMode mode = term::ColorMode::Mono;
    int colorCount = 0;
    term::PairTable pairs{0, false};
    struct Look {
        bool ready = false;
        attr_t attrs = A_NORMAL;
        int pair = 0;
    };
    std::array<Look, 256> looks;

    bool unicode = true;
    struct Glyph {
        wchar_t wch = L' ';
        attr_t attrs = A_NORMAL;
    };
    std::array<Glyph, 256> glyphs;

    term::InputDecoder decoder;
    bool inputClosed = false;

    static bool InputHungUp() {
        struct pollfd p {
            STDIN_FILENO, POLLIN, 0
        };
        return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    std::deque<Event> queue;

    void Resized() {
        size = {COLS, LINES};
        const size_t n = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
        cells.assign(n, Cell{});
        shown.assign(n, Cell{});
        redrawAll = true;
    }

    void BuildGlyphs() {
        for (int b = 0; b < 256; ++b) {
            Glyph& g = glyphs[b];
            if (unicode) {
                char32_t c = Cp437ToUnicode(static_cast<uint8_t>(b));
                g = {c == 0 ? L' ' : static_cast<wchar_t>(c), A_NORMAL};
                continue;
            }
            const term::CodesetGlyph a =
                term::GlyphWithoutUnicode(static_cast<uint8_t>(b), [](char32_t c) {
                    char buf[MB_LEN_MAX];
                    std::mbstate_t state{};
                    return std::wcrtomb(buf, static_cast<wchar_t>(c), &state) == 1;
                });
            g = {static_cast<wchar_t>(a.ch), A_NORMAL};
            if (const cchar_t* w = WideAcs(a.acs)) {
                wchar_t text[CCHARW_MAX + 1] = {};
                attr_t attrs = A_NORMAL;
                short pair = 0;
                if (getcchar(w, text, &attrs, &pair, nullptr) == OK && text[0] != 0) {
                    g = {text[0], attrs & A_ALTCHARSET};
                }
            }
        }
    }

    const Look& LookFor(uint8_t attr) {
        Look& look = looks[attr];
        if (look.ready) return look;
        const term::CellStyle s = term::StyleFor(attr, mode);
        look.attrs = (s.bold ? A_BOLD : 0) | (s.dim ? A_DIM : 0) | (s.reverse ? A_REVERSE : 0) |
                     (s.underline ? A_UNDERLINE : 0) | (s.blink ? A_BLINK : 0);
        look.pair = 0;
        if (s.fg >= 0) {
            term::PairTable::Lookup l = pairs.Find(s.fg, s.bg);
            if (l.isNew) init_extended_pair(l.pair, s.fg, s.bg);
            look.pair = l.pair;
        }
        look.ready = true;
        return look;
    }

    void Draw(int x, int y, Cell cell) {
        const Look& look = LookFor(cell.attr);
        const Glyph& g = glyphs[cell.ch];
        wchar_t text[2] = {g.wch, 0};
        cchar_t cc;
        int pair = look.pair;
        setcchar(&cc, text, g.attrs | look.attrs, 0, &pair);
        // The bottom-right cell reports ERR (the cursor cannot advance) but is drawn.
        mvwadd_wch(stdscr, y, x, &cc);
    }

    bool Read(term::RawKey& raw, int waitMs) {
        if (auto back = decoder.TakePushedBack()) {
            raw = *back;
            return true;
        }
        if (inputClosed) return false;
        wtimeout(stdscr, waitMs);
        wint_t wc = 0;
        int r = wget_wch(stdscr, &wc);
        if (r == ERR) {
            // A terminal that went away reads as end of file at once, again
            // and again; tell it from a timeout by asking the descriptor.
            if (InputHungUp()) inputClosed = true;
            return false;
        }
        raw = {r == KEY_CODE_YES, static_cast<uint32_t>(wc)};
        return true;
    }

    void ChooseColors();
    // Switches on what curses does not know of: button motion, Alt as ESC.
    void TakeModes();

    // After a stop: curses still believes it holds the terminal, so it is
    // told it left (endwin) and comes back the documented way (a refresh),
    // which restores its modes, the alternate screen, the keypad and mouse
    // reporting; the modes curses does not know of follow, and every cell is
    // sent again.
    bool ResumeIfStopped() {
        if (!g_stopped.load()) return false;
        endwin();
        doupdate();
        TakeModes();
        clearok(curscr, TRUE);
        redrawAll = true;
        shownVisibility = -1;
        g_stopped = false;
        return true;
    }

    // Ctrl-Z: stop as the shell's job control expects.
    void Suspend() {
        if (!g_stopInstalled) return;
        raise(SIGTSTP);
        ResumeIfStopped();
        queue.push_back(Event{});  // wakes the caller, which then draws
    }

    // Turns one read, and what came straight after it, into events on the queue.
    void Translate(term::RawKey raw) {
        std::vector<Event> events;
        decoder.Translate(
            raw, [this](term::RawKey& more) { return Read(more, 0); },
            []() -> std::optional<term::MouseReport> {
                MEVENT me{};
                if (getmouse(&me) != OK) return std::nullopt;
                return term::MouseReport{me.x, me.y, static_cast<uint32_t>(me.bstate)};
            },
            NowMs(), events);
        for (Event& e : events) {
            if (e.what == evKeyDown && e.key == KeyEvent{Key::Char, 'z', kmCtrl}) {
                Suspend();
                continue;
            }
            if (e.what == evResize) {
                Resized();
                // The terminal may have rearranged what it showed: paint it all again.
                clearok(curscr, TRUE);
                e.mouse.where = size;
            }
            queue.push_back(e);
        }
    }
};

namespace {

// Why this program cannot use the terminal on stdin and stdout, or "". Looks
// at the description before anything is changed, so a refusal leaves the
// terminal untouched.
std::string TerminalProblem(const char* termName) {
    if (g_active) return "The terminal is already in use by this program.";
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return "Standard input and output must be a terminal; this program cannot run redirected.";
    }
    if (std::string problem = term::TermNameProblem(termName); !problem.empty()) return problem;
    // Extended key names (kNXT5 ...) are only read when this is on beforehand.
    use_extended_names(TRUE);
    int status = 0;
    if (setupterm(termName, STDOUT_FILENO, &status) != OK) {
        return status == 0 ? "Unknown terminal type " + Quoted(termName) +
                                 "; set TERM to the terminal in use (e.g. xterm-256color)."
                           : "No terminal descriptions found for TERM=" + Quoted(termName) + ".";
    }
    const bool addressable = Valid(tigetstr("cup"));
    del_curterm(cur_term);
    if (!addressable) {
        return "The terminal type " + Quoted(termName) +
               " cannot position the cursor; a full-screen terminal is needed.";
    }
    return {};
}

// Keys come one at a time, unechoed, with Ctrl-C, Ctrl-Z and Enter as bytes.
term::InputDecoder SetKeyModes() {
    // Esc alone would otherwise wait a second for a sequence that never comes.
    if (getenv("ESCDELAY") == nullptr) set_escdelay(25);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    DefineMissingKeys();
    return term::InputDecoder(term::LookupExtendedKeys([](const char* name) {
        const char* seq = tigetstr(name);
        return Valid(seq) ? key_defined(seq) : 0;
    }));
}

// Presses, releases and, where the terminal reports them as xterm does,
// motion with a button down (g_dragOn).
void SetMouseModes() {
    const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    // Presses come at once instead of being held back to see whether they become clicks.
    mouseinterval(0);
    const char* kmous = tigetstr("kmous");
    if (got == 0 || !Valid(kmous)) return;
    g_dragOn = kmous[0] == '\033' && kmous[1] == '[';
    if (std::strcmp(kmous, "\033[<") == 0) {
        // Curses reads an SGR report to its end however long that takes, so
        // a damaged one swallowed the next key. Its bytes come to the
        // decoder instead, which stops at the first byte no report holds.
        define_key(kmous, 0);
    }
}

// What the signal handlers write to give the terminal back, worked out now.
void RememberRestore() {
    g_restoreLen = 0;
    AppendRestore(kDragOff);
    AppendRestore(kMetaEscOff);
    AppendRestore("\033[?1006l\033[?1000l");
    AppendRestore(tigetstr("sgr0"));
    AppendRestore(tigetstr("rmkx"));
    AppendRestore(tigetstr("cnorm"));
    AppendRestore(tigetstr("rmcup"));
}

}  // namespace

void NcursesBackend::State::ChooseColors() {
    const bool noColor = term::NoColorRequested(getenv("NO_COLOR"));
    const bool hasColors = has_colors();
    if (hasColors && !noColor) start_color();
    const int colors = hasColors && !noColor ? COLORS : 0;
    mode = term::ChooseColorMode(hasColors, colors, noColor, tigetflag("RGB") > 0);
    colorCount = term::ColorCount(mode);
    if (mode != term::ColorMode::Mono) {
        pairs = term::PairTable(COLOR_PAIRS, mode == term::ColorMode::Eight);
    }
}

void NcursesBackend::State::TakeModes() {
    // Mode 1000, which curses keeps in its output buffer, would switch 1002
    // off again if it came second.
    doupdate();
    if (g_dragOn) WriteRaw(kDragOn);
    WriteRaw(kMetaEscOn);
    g_metaEscOn = true;
}

TerminalOpen OpenTerminal() {
    TerminalOpen result;
    const char* termName = getenv("TERM");
    result.error = TerminalProblem(termName);
    if (!result.error.empty()) return result;

    auto st = std::make_unique<NcursesBackend::State>();
    st->unicode = ChooseUnicode();
    g_haveModes = tcgetattr(STDIN_FILENO, &g_savedModes) == 0;
    // Before newterm: ncurses then leaves SIGINT, SIGTERM and SIGTSTP to these handlers.
    InstallHandlers();
    st->screen = newterm(nullptr, stdout, stdin);
    if (st->screen == nullptr) {
        RemoveHandlers();
        result.error = "Cannot start the terminal " + Quoted(termName) + ".";
        return result;
    }
    g_active = true;

    st->decoder = SetKeyModes();
    st->ChooseColors();
    SetMouseModes();
    st->TakeModes();
    RememberRestore();
    st->BuildGlyphs();
    st->Resized();
    result.backend.reset(new NcursesBackend(std::move(st)));
    return result;
}

void RestoreTerminal() {
    if (!g_active.exchange(false)) return;
    if (g_dragOn.exchange(false)) WriteRaw(kDragOff);
    if (g_metaEscOn.exchange(false)) WriteRaw(kMetaEscOff);
    curs_set(1);
    endwin();
}

NcursesBackend::NcursesBackend(std::unique_ptr<State> state) : s_(std::move(state)) {}

NcursesBackend::~NcursesBackend() {
    RestoreTerminal();
    if (s_->screen != nullptr) delscreen(s_->screen);
    RemoveHandlers();
}

Point NcursesBackend::Size() const {
    return s_->size;
}

int NcursesBackend::Colors() const {
    return s_->colorCount;
}

bool NcursesBackend::Unicode() const {
    return s_->unicode;
}

void NcursesBackend::Put(int x, int y, Cell cell) {
    if (x < 0 || y < 0 || x >= s_->size.x || y >= s_->size.y) return;
    s_->cells[static_cast<size_t>(y) * static_cast<size_t>(s_->size.x) + static_cast<size_t>(x)] =
        cell;
}

void NcursesBackend::SetCursor(Point where, bool visible) {
    s_->cursor = where;
    s_->cursorVisible = visible;
}

void NcursesBackend::Flush() {
    State& st = *s_;
    st.ResumeIfStopped();
    const int width = st.size.x;
    for (size_t i = 0; i < st.cells.size(); ++i) {
        if (!st.redrawAll && st.cells[i] == st.shown[i]) continue;
        st.Draw(static_cast<int>(i % static_cast<size_t>(width)),
                static_cast<int>(i / static_cast<size_t>(width)), st.cells[i]);
        st.shown[i] = st.cells[i];
    }
    st.redrawAll = false;

    const bool inside =
        st.cursor.x >= 0 && st.cursor.y >= 0 && st.cursor.x < st.size.x && st.cursor.y < st.size.y;
    const int visibility = st.cursorVisible && inside ? 1 : 0;
    if (visibility != st.shownVisibility) {
        curs_set(visibility);
        st.shownVisibility = visibility;
    }
    if (visibility) wmove(stdscr, st.cursor.y, st.cursor.x);
    wnoutrefresh(stdscr);
    doupdate();
}

bool NcursesBackend::InputClosed() const {
    return s_->inputClosed && s_->queue.empty();
}

bool NcursesBackend::NextEvent(Event& event, int timeoutMs) {
    State& st = *s_;
    const int64_t deadline = NowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    while (st.queue.empty()) {
        // Back from a stop: nothing came, and the caller draws everything again.
        if (st.ResumeIfStopped()) return false;
        int wait = -1;
        if (timeoutMs >= 0) wait = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
        term::RawKey raw;
        if (!st.Read(raw, wait)) return false;
        st.Translate(raw);
        if (st.queue.empty() && timeoutMs >= 0 && NowMs() >= deadline) return false;
    }
    event = st.queue.front();
    st.queue.pop_front();
    return true;
}

}  // namespace ui
