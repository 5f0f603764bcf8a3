// What each code page 437 byte is drawn as on this terminal.
#pragma once

#include <array>

namespace ui::term {

struct Glyph {
    wchar_t wch = L' ';
    bool altCharset = false;  // from the terminal's line-drawing set
};
using GlyphTable = std::array<Glyph, 256>;

// unicode: the byte's Unicode character; else line drawing and shades from
// the terminal's own set and the locale's characters (GlyphWithoutUnicode).
// Once curses has started: the line-drawing set is known only then.
GlyphTable BuildGlyphTable(bool unicode);

}  // namespace ui::term
