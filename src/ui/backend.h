// The wall between views and the terminal: views draw cells into a screen
// buffer; a backend shows the changed cells and produces input events.
#pragma once

#include <cstdint>

#include "ui/event.h"

namespace ui {

// One screen cell: a code page 437 byte and a PC attribute (low nibble
// foreground, high nibble background).
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Point Size() const = 0;
    // 0 for a monochrome scheme (no colour, or NO_COLOR set), else 8, 16 or 256.
    virtual int Colors() const = 0;
    // Records one cell; it reaches the terminal on the next Flush.
    virtual void Put(int x, int y, Cell cell) = 0;
    virtual void SetCursor(Point where, bool visible) = 0;
    virtual void Flush() = 0;
    // Waits up to timeoutMs (negative: without limit) for the next input event;
    // false when none came.
    virtual bool NextEvent(Event& event, int timeoutMs) = 0;
    // True once no event will ever come again (a test script ran out, the
    // terminal went away). The layer then ends every modal loop: the
    // application's with Quit, any other with Cancel.
    virtual bool InputClosed() const { return false; }
    // True when the backend marks double clicks itself; otherwise the layer
    // times them from the presses it sees.
    virtual bool ReportsDoubleClicks() const { return false; }
};

}  // namespace ui
