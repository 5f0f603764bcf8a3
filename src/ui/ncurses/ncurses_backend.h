// The backend for real terminals, over ncursesw. Curses headers stay inside
// the .cpp files: they define macros that clash with ordinary names.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"
#include "ui/ncurses/terminal_restore.h"

namespace ui {

class NcursesBackend;

// A backend, or one line saying why the terminal cannot be used.
struct TerminalOpen {
    std::unique_ptr<NcursesBackend> backend;
    std::string error;
};

// Takes over the terminal on stdin and stdout. Refuses when either is not a
// terminal, when TERM is unset, unknown or cannot position the cursor, or
// when LINES and COLUMNS ask for a screen too large; the program then prints
// `error` on stderr and ends with exit code 1.
// Also installs the fatal-signal and terminate handlers (terminal_restore.h)
// that give the terminal back before the program ends, first of all, so
// that the terminal question is covered too; and one for SIGTSTP, which
// Ctrl-Z raises: the terminal is given back, the process stops, and on
// SIGCONT the backend takes it again and sends every cell anew.
// In xterm, metaSendsEscape (1036) is on while it runs, so Alt comes as ESC.
// One backend at a time.
TerminalOpen OpenTerminal();

class NcursesBackend final : public Backend {
  public:
    ~NcursesBackend() override;
    NcursesBackend(const NcursesBackend&) = delete;
    NcursesBackend& operator=(const NcursesBackend&) = delete;

    Point Size() const override;
    int Colors() const override;
    void Put(int x, int y, Cell cell) override;
    void SetCursor(Point where, bool visible) override;
    void Flush() override;
    bool NextEvent(Event& event, int timeoutMs) override;
    // True once the terminal has gone away (its input hung up).
    bool InputClosed() const override;
    // The mouse decoder times double clicks itself.
    bool ReportsDoubleClicks() const override { return true; }

    // False when the terminal shows only ASCII and line drawing.
    bool Unicode() const;

    struct State;

  private:
    friend TerminalOpen OpenTerminal();
    explicit NcursesBackend(std::unique_ptr<State> state);

    std::unique_ptr<State> s_;
};

}  // namespace ui
