/*
 * Implements the scripted in-memory backend: the builder methods append steps to a queue, each
 * either an event or a callback, and NextEvent pops them in order, running callbacks on the spot
 * and handing back the first event it meets. Drawing goes through Put into a pending list that
 * only Flush copies into the shown grid, so the readers (At, Row, Text, AttrText) see the screen
 * as last flushed. A resize event replaces the size and blanks the screen when NextEvent delivers
 * it, not when it is scripted.
 */
#include "ui/headless/headless_backend.h"

#include "ui/cp437.h"

namespace ui {

// The shown grid starts as width times height blank cells, with the product taken in size_t.
HeadlessBackend::HeadlessBackend(int width, int height, int colors)
    : size_{width, height}, colors_(colors), shown_(static_cast<size_t>(width) * height, Cell{}) {}

HeadlessBackend& HeadlessBackend::Push(const Event& event) {
    script_.push_back({event, nullptr});
    return *this;
}

HeadlessBackend& HeadlessBackend::Key(ui::Key key, uint8_t mods) {
    return Push(Event::KeyDown(key, mods));
}

HeadlessBackend& HeadlessBackend::Char(uint8_t ch, uint8_t mods) {
    return Push(Event::Char(ch, mods));
}

HeadlessBackend& HeadlessBackend::Alt(char letter) {
    return Push(Event::FromKey(AltChar(letter)));
}

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
    for (char c : text) Char(static_cast<uint8_t>(c));
    return *this;
}

HeadlessBackend& HeadlessBackend::Press(int x, int y, uint8_t buttons, bool doubleClick) {
    return Push(Event::Mouse(evMouseDown, {x, y}, buttons, doubleClick));
}

HeadlessBackend& HeadlessBackend::Release(int x, int y, uint8_t buttons) {
    return Push(Event::Mouse(evMouseUp, {x, y}, buttons));
}

HeadlessBackend& HeadlessBackend::Move(int x, int y, uint8_t buttons) {
    return Push(Event::Mouse(evMouseMove, {x, y}, buttons));
}

HeadlessBackend& HeadlessBackend::Click(int x, int y, uint8_t buttons) {
    return Press(x, y, buttons).Release(x, y, buttons);
}

HeadlessBackend& HeadlessBackend::DoubleClick(int x, int y) {
    // Gives four events, all with the left button: press, release, a press marked as a double
    // click, and its release.
    return Click(x, y).Press(x, y, mbLeft, true).Release(x, y);
}

HeadlessBackend& HeadlessBackend::Wheel(int x, int y, int direction) {
    Event e = Event::Mouse(evMouseWheel, {x, y}, 0);
    e.mouse.wheel = direction;
    return Push(e);
}

HeadlessBackend& HeadlessBackend::Resize(int width, int height) {
    Event e;
    e.what = evResize;
    // A resize carries its new width and height in mouse.where, and NextEvent reads them back from
    // there.
    e.mouse.where = {width, height};
    return Push(e);
}

HeadlessBackend& HeadlessBackend::Then(std::function<void()> step) {
    script_.push_back({Event{}, std::move(step)});
    return *this;
}

Cell HeadlessBackend::At(int x, int y) const {
    // Positions off the screen give a default Cell, so Text on a rectangle reaching past the edge
    // still yields one character per column.
    if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return Cell{};
    return shown_[static_cast<size_t>(y) * size_.x + x];
}

std::string HeadlessBackend::Row(int y) const {
    std::string bytes;
    for (int x = 0; x < size_.x; ++x) bytes += static_cast<char>(At(x, y).ch);
    return Cp437ToUtf8(bytes);
}

std::vector<std::string> HeadlessBackend::Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < size_.y; ++y) rows.push_back(Row(y));
    return rows;
}

std::string HeadlessBackend::Text() const {
    return Text(Rect(Point{0, 0}, size_));
}

std::string HeadlessBackend::Text(const Rect& r) const {
    std::string out;
    for (int y = r.a.y; y < r.b.y; ++y) {
        std::string bytes;
        for (int x = r.a.x; x < r.b.x; ++x) bytes += static_cast<char>(At(x, y).ch);
        // The newline goes before every row but the first, so there is no trailing newline, and an
        // empty rectangle gives an empty string.
        if (y > r.a.y) out += '\n';
        out += Cp437ToUtf8(bytes);
    }
    return out;
}

std::string HeadlessBackend::AttrText(const Rect& r) const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int y = r.a.y; y < r.b.y; ++y) {
        if (y > r.a.y) out += '\n';
        for (int x = r.a.x; x < r.b.x; ++x) {
            if (x > r.a.x) out += ' ';
            uint8_t a = AttrAt(x, y);
            out += kHex[a >> 4];
            out += kHex[a & 0xF];
        }
    }
    return out;
}

void HeadlessBackend::Put(int x, int y, Cell cell) {
    ++puts_;
    // Nothing reaches the shown grid here; off-screen cells are kept until Flush drops them.
    pending_.push_back({{x, y}, cell});
}

void HeadlessBackend::SetCursor(Point where, bool visible) {
    cursor_ = where;
    cursorVisible_ = visible;
}

void HeadlessBackend::Flush() {
    ++flushes_;
    for (const auto& [p, cell] : pending_)
        if (p.x >= 0 && p.y >= 0 && p.x < size_.x && p.y < size_.y)
            shown_[static_cast<size_t>(p.y) * size_.x + p.x] = cell;
    pending_.clear();
}

// The timeout is ignored: the call never waits, and returns false only once the script is empty.
bool HeadlessBackend::NextEvent(Event& event, int) {
    while (!script_.empty()) {
        // The step leaves the queue before its callback runs, so a callback may push more steps;
        // they play after those already queued.
        Step step = std::move(script_.front());
        script_.pop_front();
        if (step.call) {
            step.call();
            continue;
        }
        event = step.event;
        if (event.what == evResize) {
            size_ = event.mouse.where;
            // Pending puts are dropped because they were addressed to the old size.
            shown_.assign(static_cast<size_t>(size_.x) * size_.y, Cell{});
            pending_.clear();
        }
        return true;
    }
    return false;
}

}  // namespace ui
