#include "widgets/cascade_window.h"

#include "ui/app.h"
#include "widgets/message_box.h"

TCascadeWindow::Placement TCascadeWindow::Place(TWindowRegistry& windows,
                                                const ui::Rect& bounds) {
    const int n = windows.Count();
    ui::Rect r = bounds;
    r.a.x += n;
    r.a.y += n;
    return {r, windows.Open()};
}

TCascadeWindow::TCascadeWindow(TWindowRegistry& windows, const ui::Rect& bounds,
                               const std::string& title)
    : TCascadeWindow(windows, Place(windows, bounds), title) {}

// The count goes up in Place, before the layer's window exists, so that the
// window can take the new value as its number.
TCascadeWindow::TCascadeWindow(TWindowRegistry& windows, const Placement& place,
                               const std::string& title)
    : ui::Window(place.bounds, title.substr(0, 80), place.number), windows_(windows) {}

TCascadeWindow::~TCascadeWindow() {
    windows_.Close();
}

bool RoomForCascadeWindow(ui::Application& host, const TWindowRegistry& windows) {
    const ui::Point desk = host.GetDesktop()->Size();
    const int n = windows.Count();
    // The frame takes a line or column on every side.
    if (desk.x - n - 2 >= 1 && desk.y - n - 2 >= 1) return true;
    ShowErrorBox(host, kNoRoomError);
    return false;
}
