// Giving the terminal back on every way out, and the program's one set of
// handlers for the signals that end it. A handler may only write(2),
// tcsetattr(3) and unlink, never call curses: what it writes is worked out
// beforehand and armed here. No curses header is needed to use this.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct termios;

namespace ui {

// Every signal whose default action ends the process, the real-time ones
// included (SIGKILL, which cannot be caught, aside).
std::span<const int> EndingSignals();

// Handlers for every one of EndingSignals() that remove the temporary files
// registered in base/pending_files, give the terminal back as armed, and then
// end the process as the default action would (the same status, a core where
// there would be one). A signal the parent chose to ignore (nohup) stays
// ignored. Also a terminate handler that gives the terminal back. Installing
// again while installed does nothing.
void InstallFatalSignalHandlers();
// Puts back the actions found when they were installed.
void RemoveFatalSignalHandlers();

// Gives the terminal back: mouse tracking off, metaSendsEscape as it was,
// cursor visible, normal screen, the modes it had. Does nothing when no
// backend holds the terminal or when it has already been given back; meant
// for fatal-error paths that print a report and exit without unwinding.
void RestoreTerminal();

namespace term {

// What a handler does to give the terminal back: write `bytes` (up to 512 are
// kept) and, when `modes` is given, set those terminal modes on stdin. Armed
// once the bytes are in place; a handler that runs meanwhile finds nothing.
void ArmRestore(std::string_view bytes, const struct termios* modes);
void DisarmRestore();
// Async-signal-safe: does what was armed, once, and disarms; false when
// nothing was armed.
bool RestoreFromSignal();

// Ordinary code's way of giving the terminal back (the backend's endwin and
// more), called by RestoreTerminal and the terminate handler when armed,
// after `modesOff` (up to 64 bytes are kept): the modes curses does not know
// of, switched off. Set by the backend that holds the terminal, cleared with
// nullptr when it lets go.
using OrdinaryRestore = void (*)();
void SetOrdinaryRestore(OrdinaryRestore fn, std::string_view modesOff = {});
// True while a backend holds the terminal (its ordinary restore is set).
bool TerminalHeld();

// Ctrl-Z and SIGTSTP: the terminal is given back and the process stops; on
// SIGCONT the owner of the terminal takes it again (TakeStop). A parent that
// ignores SIGTSTP (no job control) keeps it ignored; false then.
bool CatchStops();
void ReleaseStops();
bool StopsCaught();

// How the terminal was given back for the stop now ending, if it was.
enum class Stop {
    None,
    // The owner gave it back through curses before raising SIGTSTP.
    ByCurses,
    // The stop handler wrote the armed bytes: curses still thinks it holds
    // the terminal.
    BySignal,
};
// The owner says it gave the terminal back itself and is about to stop.
void MarkStoppingByCurses();
// The stop that was, and forgets it.
Stop TakeStop();

// Straight to the terminal (stdout): curses keeps its own buffer, and a
// signal handler may not use stdio. Async-signal-safe.
void WriteRaw(const char* bytes, std::size_t len);
void WriteRaw(std::string_view bytes);

}  // namespace term

}  // namespace ui
