/*
 * Turns one curses mouse report into mouse-down, mouse-up, wheel and move events appended to
 * `out`, and keeps between reports the buttons held (down_) and the last press that may start a
 * double click. Decode walks the left, right and middle buttons in that order, and each press,
 * click or release goes through Press and Release, which update that shared state. Wheel steps and
 * plain motion are handled after the buttons.
 */
#include "ui/ncurses/mouse_decode.h"

#include <curses.h>

namespace ui::term {

namespace {

Event MouseEventOf(uint16_t what, Point where, uint8_t buttons) {
    Event e;
    e.what = what;
    e.mouse.where = where;
    e.mouse.buttons = buttons;
    return e;
}

struct ButtonBits {
    uint8_t button;
    mmask_t pressed, released, clicked, doubleClicked, tripleClicked;
};

constexpr ButtonBits kButtons[] = {
    {mbLeft, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED,
     BUTTON1_TRIPLE_CLICKED},
    {mbRight, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED,
     BUTTON3_TRIPLE_CLICKED},
    {mbMiddle, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED,
     BUTTON2_TRIPLE_CLICKED},
};

constexpr mmask_t kAnyRelease = BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED;

}  // namespace

void MouseDecoder::Press(uint8_t button, Point where, int64_t nowMs, std::vector<Event>& out) {
    Event e = MouseEventOf(evMouseDown, where, button);
    // A double click needs the same button on the same cell within kDoubleClickMs: a press at 1000
    // ms and another at 1350 ms gives 350 <= 400, so it is one.
    e.mouse.doubleClick =
        lastButton_ == button && lastWhere_ == where && nowMs - lastPressMs_ <= kDoubleClickMs;
    // A double click uses up its first press: a third press starts a new pair.
    lastButton_ = e.mouse.doubleClick ? 0 : button;
    lastWhere_ = where;
    lastPressMs_ = nowMs;
    down_ |= button;
    out.push_back(e);
}

void MouseDecoder::Release(uint8_t button, Point where, std::vector<Event>& out) {
    down_ &= static_cast<uint8_t>(~button);
    out.push_back(MouseEventOf(evMouseUp, where, button));
}

void MouseDecoder::Decode(const MouseReport& report, int64_t nowMs, std::vector<Event>& out) {
    const Point where{report.x, report.y};
    const mmask_t s = report.bstate;
    size_t before = out.size();

    // The X10 encoding does not say which button went up: curses may then set
    // every release bit. Only buttons known to be down are released.
    mmask_t releases = s & kAnyRelease;
    // Clearing the lowest set bit leaves something only when two or more release bits are set,
    // e.g. BUTTON1_RELEASED | BUTTON3_RELEASED.
    bool ambiguous = (releases & (releases - 1)) != 0;

    for (const ButtonBits& b : kButtons) {
        if (s & b.pressed) Press(b.button, where, nowMs, out);
        // A click bit stands for a whole press and release. A triple gives three pairs at the same
        // time and cell: the second press is marked double, and the third is not, because Press
        // cleared lastButton_.
        int clicks = (s & b.tripleClicked)   ? 3
                     : (s & b.doubleClicked) ? 2
                     : (s & b.clicked)       ? 1
                                             : 0;
        for (int i = 0; i < clicks; ++i) {
            Press(b.button, where, nowMs, out);
            Release(b.button, where, out);
        }
        if ((s & b.released) && (!ambiguous || (down_ & b.button))) Release(b.button, where, out);
    }
    // Nothing emitted so far, no button held, yet several release bits were set.
    if (ambiguous && out.size() == before && down_ == 0) {
        // Nothing was known to be down: report the release of the left button once.
        out.push_back(MouseEventOf(evMouseUp, where, mbLeft));
    }

    if (s & BUTTON4_PRESSED) {
        // Wheel events carry the buttons still held, so a wheel turn during a drag keeps them;
        // BUTTON4 scrolls by -1 and BUTTON5 by +1.
        Event e = MouseEventOf(evMouseWheel, where, down_);
        e.mouse.wheel = -1;
        out.push_back(e);
    }
    if (s & BUTTON5_PRESSED) {
        Event e = MouseEventOf(evMouseWheel, where, down_);
        e.mouse.wheel = 1;
        out.push_back(e);
    }
    // A position report becomes a move only when nothing else came from this report.
    if ((s & REPORT_MOUSE_POSITION) && out.size() == before) {
        out.push_back(MouseEventOf(evMouseMove, where, down_));
    }
}

}  // namespace ui::term
