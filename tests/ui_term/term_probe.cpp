// Uses the terminal backend alone: draws a header, a row of code page 437
// glyphs and a row of colours, and echoes every event as a numbered line of
// text, for the end-to-end checks in tmux. 'q' quits; '!' ends by an uncaught
// exception and '?' like a fatal error report, to see the terminal given back
// on those paths too.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "ui/ncurses/ncurses_backend.h"

namespace {

const char* KeyName(ui::Key k) {
    static const char* const kNames[] = {
        "None",  "Char", "Enter", "Esc",  "Tab", "BackTab", "Backspace", "Up",  "Down", "Left",
        "Right", "PgUp", "PgDn",  "Home", "End", "Ins",     "Del",       "F1",  "F2",   "F3",
        "F4",    "F5",   "F6",    "F7",   "F8",  "F9",      "F10",       "F11", "F12",
    };
    return kNames[static_cast<int>(k)];
}

const char* ButtonName(uint8_t b) {
    switch (b) {
        case 0:
            return "none";
        case ui::mbLeft:
            return "left";
        case ui::mbRight:
            return "right";
        case ui::mbMiddle:
            return "middle";
        default:
            return "several";
    }
}

std::string Describe(const ui::Event& e) {
    char buf[96];
    const ui::Point p = e.mouse.where;
    switch (e.what) {
        case ui::evKeyDown: {
            std::string s = std::string("key ") + KeyName(e.key.key);
            if (e.key.key == ui::Key::Char) {
                if (e.key.ch > 0x20 && e.key.ch < 0x7F) {
                    s += ' ';
                    s += static_cast<char>(e.key.ch);
                } else {
                    std::snprintf(buf, sizeof buf, " 0x%02X", e.key.ch);
                    s += buf;
                }
            }
            if (e.key.mods & ui::kmShift) s += "+Shift";
            if (e.key.mods & ui::kmCtrl) s += "+Ctrl";
            if (e.key.mods & ui::kmAlt) s += "+Alt";
            return s;
        }
        case ui::evMouseDown:
        case ui::evMouseUp:
        case ui::evMouseMove:
            std::snprintf(buf, sizeof buf, "%s %s %d,%d%s",
                          e.what == ui::evMouseDown ? "down"
                          : e.what == ui::evMouseUp ? "up"
                                                    : "move",
                          ButtonName(e.mouse.buttons), p.x, p.y,
                          e.mouse.doubleClick ? " double" : "");
            return buf;
        case ui::evMouseWheel:
            std::snprintf(buf, sizeof buf, "wheel %d %d,%d", e.mouse.wheel, p.x, p.y);
            return buf;
        case ui::evResize:
            std::snprintf(buf, sizeof buf, "resize %dx%d", p.x, p.y);
            return buf;
        default:
            std::snprintf(buf, sizeof buf, "event 0x%X", e.what);
            return buf;
    }
}

void Text(ui::Backend& b, int x, int y, const std::string& s, uint8_t attr) {
    for (unsigned char c : s) b.Put(x++, y, {c, attr});
}

void Draw(ui::NcursesBackend& b, const std::deque<std::string>& log) {
    const ui::Point size = b.Size();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) b.Put(x, y, {' ', 0x07});
    }
    char header[128];
    std::snprintf(header, sizeof header, "PROBE READY pid=%d colors=%d unicode=%d size=%dx%d",
                  static_cast<int>(getpid()), b.Colors(), b.Unicode() ? 1 : 0, size.x, size.y);
    Text(b, 0, 0, header, 0x1F);
    // Double and single frame pieces, shades, a block, two control-code glyphs, e-acute.
    Text(b, 0, 1, "\xC9\xCD\xBB\xBA\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xD9\xB0\xB1\xB2\xDB\x01\x7F\x82",
         0x70);
    Text(b, 0, 2, "Yb", 0x1E);
    Text(b, 3, 2, "Rg", 0x74);
    Text(b, 6, 2, "Wc", 0x3F);
    int y = 4;
    for (const std::string& line : log) Text(b, 0, y++, line, 0x07);
    // The last cell takes a glyph without scrolling the screen.
    b.Put(size.x - 1, size.y - 1, {0xDB, 0x4E});
    b.SetCursor({0, 3}, false);
    b.Flush();
}

}  // namespace

int main() {
    ui::TerminalOpen open = ui::OpenTerminal();
    if (!open.backend) {
        std::fprintf(stderr, "term_probe: %s\n", open.error.c_str());
        return 1;
    }
    ui::NcursesBackend& b = *open.backend;
    std::deque<std::string> log;
    int count = 0;
    Draw(b, log);
    for (;;) {
        ui::Event e;
        if (!b.NextEvent(e, 1000)) {
            if (b.InputClosed()) break;
            continue;
        }
        if (e.what == ui::evKeyDown && e.key.key == ui::Key::Char && e.key.mods == 0) {
            if (e.key.ch == 'q') break;
            if (e.key.ch == '!') throw std::runtime_error("probe: deliberate uncaught exception");
            if (e.key.ch == '?') {
                // The way a fatal data-file error ends the program: give the
                // terminal back, report, exit without unwinding.
                ui::RestoreTerminal();
                std::fprintf(stderr, "probe: fatal error report\n");
                std::exit(2);
            }
        }
        log.push_back("#" + std::to_string(++count) + " " + Describe(e));
        while (static_cast<int>(log.size()) > b.Size().y - 6) log.pop_front();
        Draw(b, log);
    }
    return 0;
}
