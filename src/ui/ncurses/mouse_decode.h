// Turning curses mouse reports into mouse events. Curses merges reports and
// leaves out the button of a drag, so the decoder keeps the buttons held down
// and times double clicks itself.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/event.h"

namespace ui::term {

// One MEVENT: cell and button state bits (BUTTON1_PRESSED, ...).
struct MouseReport {
    int x = 0;
    int y = 0;
    uint32_t bstate = 0;
};

class MouseDecoder {
  public:
    // A second press of the same button on the same cell within this time is a double click.
    static constexpr int64_t kDoubleClickMs = 400;

    // Appends the events that the report stands for; nowMs is a monotonic clock.
    void Decode(const MouseReport& report, int64_t nowMs, std::vector<Event>& out);
    uint8_t ButtonsDown() const { return down_; }

  private:
    void Press(uint8_t button, Point where, int64_t nowMs, std::vector<Event>& out);
    void Release(uint8_t button, Point where, std::vector<Event>& out);

    uint8_t down_ = 0;
    // The last press that may become the first half of a double click.
    uint8_t lastButton_ = 0;
    Point lastWhere_;
    int64_t lastPressMs_ = 0;
};

}  // namespace ui::term
