// Which characters the terminal shows: the locale's say, and where the
// locale says nothing (C, POSIX), the terminal's own answer.
#pragma once

namespace ui::term {

// Sets LC_CTYPE only (the rest of the program reads and writes numbers the C
// way) and tells whether cells are drawn as Unicode (true) or from the
// terminal's own character set. Before curses starts: the question may
// change the terminal's modes for half a second, and every way out meanwhile
// gives them back (the fatal-signal handlers must be installed first).
bool ChooseUnicode();

}  // namespace ui::term
