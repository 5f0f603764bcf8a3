#include "ui/ncurses/ncurses_backend.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/ncurses/charset_question.h"
#include "ui/ncurses/color_map.h"
#include "ui/ncurses/glyph_table.h"
#include "ui/ncurses/input_decode.h"
#include "ui/ncurses/term_env.h"
#include "ui/ncurses/terminal_restore.h"

namespace ui {

namespace {

// ncurses reports only presses and releases; mode 1002 adds motion while a
// button is down, for dragging windows and scroll bar thumbs.
constexpr const char* kDragOn = "\033[?1002h";
constexpr const char* kDragOff = "\033[?1002l";
// xterm sends Alt-x as the eighth bit set on x unless metaSendsEscape (1036)
// is on; then it sends ESC x, which is unambiguous. Its old value is saved
// (XTSAVE) and put back on the way out; a terminal that cannot save it is
// left with the mode off, xterm's default. Only xterm is sent these.
constexpr const char* kMetaEscOn = "\033[?1036s\033[?1036h";
constexpr const char* kMetaEscOff = "\033[?1036l\033[?1036r";

bool Valid(const char* cap) {
    return cap != nullptr && cap != reinterpret_cast<const char*>(-1);
}

std::string Quoted(const char* s) {
    return std::string("\"") + s + "\"";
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

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// RestoreTerminal's way, from ordinary code, once it has switched off the
// modes curses does not know of.
void RestoreOrdinarily() {
    curs_set(1);
    endwin();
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
    term::GlyphTable glyphs;

    // The modes curses does not know of that this run switches on.
    bool dragOn = false;
    bool metaEsc = false;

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
        const term::Glyph& g = glyphs[cell.ch];
        wchar_t text[2] = {g.wch, 0};
        cchar_t cc;
        int pair = look.pair;
        setcchar(&cc, text, (g.altCharset ? A_ALTCHARSET : A_NORMAL) | look.attrs, 0, &pair);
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
    // Presses, releases and, where the terminal reports them as xterm does,
    // motion with a button down (dragOn).
    void SetMouseModes();
    // Switches on what curses does not know of: button motion, Alt as ESC.
    void TakeModes();
    // Those modes switched off again.
    std::string ModesOff() const {
        std::string bytes;
        if (dragOn) bytes += kDragOff;
        if (metaEsc) bytes += kMetaEscOff;
        return bytes;
    }
    // What a signal handler writes to give the terminal back, worked out
    // while curses can still be asked.
    std::string RestoreBytes() const;

    // The modes curses does not know of, switched off; then curses' own way out.
    void LeaveTerminal() {
        term::WriteRaw(ModesOff());
        endwin();
    }

    // After a stop. Given back through curses (Ctrl-Z typed), curses knows
    // it left, and a refresh brings back its modes, the alternate screen,
    // the keypad and mouse reporting. Given back by the stop handler (a
    // SIGTSTP from outside), curses still believes it holds the terminal and
    // must first be told it left: endwin writes the way back to the normal
    // screen, which is up already, and the terminal would put the cursor
    // back where it was when the program first started, on a line of the
    // shell's. Entering the alternate screen first keeps the cursor where
    // the shell left it. The modes curses does not know of follow, and every
    // cell is sent again.
    bool ResumeIfStopped() {
        const term::Stop stop = term::TakeStop();
        if (stop == term::Stop::None) return false;
        if (stop == term::Stop::BySignal) {
            if (const char* smcup = tigetstr("smcup"); Valid(smcup)) term::WriteRaw(smcup);
            endwin();
        }
        doupdate();
        TakeModes();
        clearok(curscr, TRUE);
        redrawAll = true;
        shownVisibility = -1;
        return true;
    }

    // Ctrl-Z: stop as the shell's job control expects. The terminal is given
    // back through curses before the stop, so that curses knows it left.
    void Suspend() {
        if (!term::StopsCaught()) return;
        LeaveTerminal();
        term::MarkStoppingByCurses();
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
    if (term::TerminalHeld()) return "The terminal is already in use by this program.";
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

}  // namespace

void NcursesBackend::State::SetMouseModes() {
    const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    // Presses come at once instead of being held back to see whether they become clicks.
    mouseinterval(0);
    const char* kmous = tigetstr("kmous");
    if (got == 0 || !Valid(kmous)) return;
    dragOn = kmous[0] == '\033' && kmous[1] == '[';
    if (std::strcmp(kmous, "\033[<") == 0) {
        // Curses reads an SGR report to its end however long that takes, so
        // a damaged one swallowed the next key. Its bytes come to the
        // decoder instead, which stops at the first byte no report holds.
        define_key(kmous, 0);
    }
}

std::string NcursesBackend::State::RestoreBytes() const {
    std::string bytes = ModesOff();
    auto add = [&bytes](const char* seq) {
        if (Valid(seq)) bytes += seq;
    };
    add("\033[?1006l\033[?1000l");
    add(tigetstr("sgr0"));
    add(tigetstr("rmkx"));
    add(tigetstr("cnorm"));
    add(tigetstr("rmcup"));
    return bytes;
}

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
    if (dragOn) term::WriteRaw(kDragOn);
    if (metaEsc) term::WriteRaw(kMetaEscOn);
}

TerminalOpen OpenTerminal() {
    TerminalOpen result;
    const char* termName = getenv("TERM");
    result.error = TerminalProblem(termName);
    if (!result.error.empty()) return result;
    result.error = term::ScreenSizeProblem(getenv("LINES"), getenv("COLUMNS"));
    if (!result.error.empty()) return result;
    // The stock xterm says TERM=xterm (8 colours) and draws 256.
    std::string description = term::DescriptionFor(termName, getenv("XTERM_VERSION"));
    if (description != termName) {
        int status = 0;
        if (setupterm(description.c_str(), STDOUT_FILENO, &status) == OK)
            del_curterm(cur_term);
        else
            description = termName;
    }

    // Before the terminal question changes the modes, and before newterm,
    // which then leaves SIGINT, SIGTERM and SIGTSTP to these handlers.
    InstallFatalSignalHandlers();
    auto st = std::make_unique<NcursesBackend::State>();
    st->unicode = term::ChooseUnicode();
    struct termios modes {};
    const bool haveModes = tcgetattr(STDIN_FILENO, &modes) == 0;
    term::CatchStops();
    st->screen = newterm(description.c_str(), stdout, stdin);
    if (st->screen == nullptr) {
        term::ReleaseStops();
        RemoveFatalSignalHandlers();
        result.error = "Cannot start the terminal " + Quoted(termName) + ".";
        return result;
    }

    st->decoder = SetKeyModes();
    st->ChooseColors();
    st->SetMouseModes();
    st->metaEsc = term::TakesMetaEscapeMode(termName, getenv("XTERM_VERSION"));
    st->TakeModes();
    term::SetOrdinaryRestore(&RestoreOrdinarily, st->ModesOff());
    term::ArmRestore(st->RestoreBytes(), haveModes ? &modes : nullptr);
    st->glyphs = term::BuildGlyphTable(st->unicode);
    st->Resized();
    result.backend.reset(new NcursesBackend(std::move(st)));
    return result;
}

NcursesBackend::NcursesBackend(std::unique_ptr<State> state) : s_(std::move(state)) {}

NcursesBackend::~NcursesBackend() {
    RestoreTerminal();
    if (s_->screen != nullptr) delscreen(s_->screen);
    term::SetOrdinaryRestore(nullptr);
    term::ReleaseStops();
    RemoveFatalSignalHandlers();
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
