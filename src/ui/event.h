// Events: what the terminal produces (keys, mouse, resize) and what views send
// each other (commands, broadcasts).
#pragma once

#include <cstdint>

#include "base/ascii.h"
#include "ui/geometry.h"

namespace ui {

enum class Key : uint8_t {
    None,
    Char,  // a character: KeyEvent::ch holds its code page 437 byte
    Enter,
    Esc,
    Tab,
    BackTab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    PgUp,
    PgDn,
    Home,
    End,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

enum : uint8_t { kmShift = 1, kmCtrl = 2, kmAlt = 4 };

// Alt-X arrives as {Key::Char, 'x', kmAlt}; Ctrl-PgDn as {Key::PgDn, 0, kmCtrl};
// Shift-F6 as {Key::F6, 0, kmShift}.
struct KeyEvent {
    Key key = Key::None;
    uint8_t ch = 0;
    uint8_t mods = 0;
    // A character that a terminal sending Alt as the eighth bit makes of an
    // Alt key (Alt-a comes as U+00E1) reads the same as the typed character:
    // this is the ASCII key Alt would have been held with, or 0. The layer
    // offers the key as a character first and as Alt+altOf when no view took it.
    uint8_t altOf = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Key codes for hot keys and tests: AltChar('x') is Alt-X, KeyCode(Key::F6, kmShift)
// is Shift-F6.
constexpr KeyEvent AltChar(char c) {
    return {Key::Char, ascii::Lower(static_cast<uint8_t>(c)), kmAlt};
}
constexpr KeyEvent KeyCode(Key k, uint8_t mods = 0) {
    return {k, 0, mods};
}

// Whether a pressed key is the given hot key; letters match in either case.
constexpr bool SameKey(const KeyEvent& hot, const KeyEvent& pressed) {
    if (hot.key == Key::None || hot.key != pressed.key || hot.mods != pressed.mods) return false;
    if (hot.key != Key::Char) return true;
    return ascii::Lower(hot.ch) == ascii::Lower(pressed.ch);
}

enum : uint8_t { mbLeft = 1, mbRight = 2, mbMiddle = 4 };

struct MouseEvent {
    Point where;          // screen coordinates
    uint8_t buttons = 0;  // buttons down (for a release: the button released)
    bool doubleClick = false;
    int wheel = 0;  // -1 up, +1 down, for evMouseWheel
};

enum : uint16_t {
    evNothing = 0,
    evMouseDown = 0x0001,
    evMouseUp = 0x0002,
    evMouseMove = 0x0004,
    evMouseWheel = 0x0008,
    evKeyDown = 0x0010,
    evResize = 0x0020,  // the terminal changed size; MouseEvent::where holds the new size
    evCommand = 0x0100,
    evBroadcast = 0x0200,

    evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseWheel,
    evKeyboard = evKeyDown,
    evMessage = evCommand | evBroadcast,
};

struct Event {
    uint16_t what = evNothing;
    KeyEvent key;
    MouseEvent mouse;
    uint16_t command = 0;
    intptr_t infoWord = 0;
    void* infoPtr = nullptr;

    void Clear() { what = evNothing; }

    static Event KeyDown(Key k, uint8_t mods = 0) {
        Event e;
        e.what = evKeyDown;
        e.key = {k, 0, mods};
        return e;
    }
    static Event Char(uint8_t c, uint8_t mods = 0) {
        Event e;
        e.what = evKeyDown;
        e.key = {Key::Char, c, mods};
        return e;
    }
    static Event FromKey(const KeyEvent& k) {
        Event e;
        e.what = evKeyDown;
        e.key = k;
        return e;
    }
    static Event Command(uint16_t cmd, void* info = nullptr) {
        Event e;
        e.what = evCommand;
        e.command = cmd;
        e.infoPtr = info;
        return e;
    }
    static Event Broadcast(uint16_t cmd, void* info = nullptr) {
        Event e = Command(cmd, info);
        e.what = evBroadcast;
        return e;
    }
    static Event Mouse(uint16_t what, Point where, uint8_t buttons = mbLeft,
                       bool doubleClick = false) {
        Event e;
        e.what = what;
        e.mouse.where = where;
        e.mouse.buttons = buttons;
        e.mouse.doubleClick = doubleClick;
        return e;
    }
};

}  // namespace ui
