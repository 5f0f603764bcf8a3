// An in-memory screen for tests: it plays a script of input events and
// keeps what the layer put on it, readable as text and as attributes.
//
// The rule when the script runs out: NextEvent has nothing more and
// InputClosed() turns true, so the layer ends every modal loop that asks for
// another event: a dialog's run ends with Cancel, the application's with
// Quit. A test therefore always ends, whatever the program under test
// waits for.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace ui {

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(int width = 80, int height = 25, int colors = 16);

    // ---- the script, played in order ----
    HeadlessBackend& Push(const Event& event);
    HeadlessBackend& Key(ui::Key key, uint8_t mods = 0);
    HeadlessBackend& Char(uint8_t ch, uint8_t mods = 0);
    HeadlessBackend& Alt(char letter);
    // Every byte of the text as a typed character.
    HeadlessBackend& Type(std::string_view text);
    HeadlessBackend& Press(int x, int y, uint8_t buttons = mbLeft, bool doubleClick = false);
    HeadlessBackend& Release(int x, int y, uint8_t buttons = mbLeft);
    HeadlessBackend& Move(int x, int y, uint8_t buttons = mbLeft);
    // Press and release at one place.
    HeadlessBackend& Click(int x, int y, uint8_t buttons = mbLeft);
    // A click, then a press marked as the second of a double click, and its release.
    HeadlessBackend& DoubleClick(int x, int y);
    HeadlessBackend& Wheel(int x, int y, int direction);
    HeadlessBackend& Resize(int width, int height);
    // Runs when the layer reaches this point of the script (the screen then
    // shows everything drawn so far).
    HeadlessBackend& Then(std::function<void()> step);
    size_t Remaining() const { return script_.size(); }

    // ---- the screen as last flushed ----
    // Row y as UTF-8, code page 437 glyphs turned into Unicode.
    std::string Row(int y) const;
    std::vector<std::string> Rows() const;
    // All rows joined with newlines.
    std::string Text() const;
    // The part of the screen inside r, rows joined with newlines.
    std::string Text(const Rect& r) const;
    Cell At(int x, int y) const;
    uint8_t AttrAt(int x, int y) const { return At(x, y).attr; }
    // The attributes inside r as two hex digits a cell, blank-separated, rows
    // joined with newlines ("70 74 70").
    std::string AttrText(const Rect& r) const;
    Point CursorPos() const { return cursor_; }
    bool CursorVisible() const { return cursorVisible_; }
    // Cells put since the counters were reset, and flushes.
    int PutCount() const { return puts_; }
    int FlushCount() const { return flushes_; }
    void ResetCounts() { puts_ = flushes_ = 0; }

    // ---- Backend ----
    Point Size() const override { return size_; }
    int Colors() const override { return colors_; }
    void Put(int x, int y, Cell cell) override;
    void SetCursor(Point where, bool visible) override;
    void Flush() override;
    bool NextEvent(Event& event, int timeoutMs) override;
    bool InputClosed() const override { return script_.empty(); }
    bool ReportsDoubleClicks() const override { return true; }

  private:
    struct Step {
        Event event;
        std::function<void()> call;
    };

    Point size_;
    int colors_;
    std::vector<Cell> shown_;
    std::vector<std::pair<Point, Cell>> pending_;
    Point cursor_;
    bool cursorVisible_ = false;
    int puts_ = 0;
    int flushes_ = 0;
    std::deque<Step> script_;
};

}  // namespace ui
