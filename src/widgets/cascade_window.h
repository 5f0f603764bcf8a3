// The base of every window that lists something on the whole desktop: board
// lists and special lists open in a cascade and are numbered in one series.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>

#include "ui/window.h"

namespace ui {
class Application;
class Desktop;
}

// The open board-list and special-list windows of one screen: each window
// takes the new count as its number and moves its corner right and down by
// the count before it.
class TWindowRegistry {
  public:
    int Count() const { return count_; }
    // A window opens: the new count, which is its number.
    int Open() { return ++count_; }
    void Close() {
        assert(count_ > 0);
        --count_;
    }

  private:
    int count_ = 0;
};

class TCascadeWindow : public ui::Window {
  public:
    // The bounds' top-left corner moves right and down by the number of
    // cascade windows already open in the registry, which outlives the window.
    TCascadeWindow(TWindowRegistry& windows, const ui::Rect& bounds, const std::string& title);
    ~TCascadeWindow() override;

    TCascadeWindow(const TCascadeWindow&) = delete;
    TCascadeWindow& operator=(const TCascadeWindow&) = delete;

  private:
    struct Placement {
        ui::Rect bounds;
        int number;
    };
    static Placement Place(TWindowRegistry& windows, const ui::Rect& bounds);
    TCascadeWindow(TWindowRegistry& windows, const Placement& place, const std::string& title);

    TWindowRegistry& windows_;
};

// Whether a new cascade window would still have an interior at the next
// cascade position on the desktop; when not, the user is told in an "Error"
// box. Asked before anything is loaded, so that a refused window costs nothing.
bool RoomForCascadeWindow(ui::Application& host, const TWindowRegistry& windows);

// The error shown when the cascade has no room for another window.
inline constexpr const char* kNoRoomError = "No room on screen for another window";
