// Windows with a frame (title, number, close and zoom icons), moved and
// sized by mouse and keyboard; dialogs are grey modal windows.
#pragma once

#include <memory>
#include <string>

#include "ui/view.h"

namespace ui {

class ScrollBar;

// Window::flags
enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };

constexpr int wnNoNumber = 0;

class Window : public Group {
  public:
    // Number 1-9 shows in the frame and is selected with Alt and that digit.
    Window(const Rect& bounds, std::string title, int number = wnNoNumber);

    std::string title;
    int number = wnNoNumber;
    uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    PaletteKind palette = PaletteKind::Blue;

    // The standard vertical scroll bar on the right edge of the frame,
    // inserted into the window; with keyboard handling it sees the keys the
    // focused view left (post-processing).
    ScrollBar* StandardScrollBar(bool keyboard = true);

    // Closes the window if it agrees (Valid(cmClose)); a modal window ends
    // with Cancel instead. The window is destroyed after the current event.
    virtual void Close();
    // Between the desktop's whole extent and the bounds it had before.
    virtual void Zoom();
    bool Zoomed() const;

    // Keyboard move and resize: arrows move, Shift-arrows size, Enter keeps,
    // Esc goes back to where it was.
    void KeyboardMoveResize();

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t mask, bool enable) override;
    void SizeLimits(Point& min, Point& max) const override;

  protected:
    bool OwnPalette(PaletteKind& kind) const override {
        kind = palette;
        return true;
    }

  private:
    bool FrameMouse(Event& event);
    void DragMove(Event& event);
    void DragSize(Event& event);
    bool TrackIcon(Event& event, int x0, int x1);

    Rect zoomRect_;
};

// A grey window run modally: Esc and the close icon give Cancel, Enter
// presses the default button, OK/Cancel/Yes/No end the run with that command.
class Dialog : public Window {
  public:
    Dialog(const Rect& bounds, std::string title);

    void HandleEvent(Event& event) override;
    bool Valid(uint16_t command) override;
};

}  // namespace ui
