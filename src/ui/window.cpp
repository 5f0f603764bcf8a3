/*
 * Implements framed windows and dialogs on top of Group. A window draws its frame with title,
 * number and icons, and handles clicks on its border before its children: close and zoom icons are
 * tracked until release, the title row drags the window, and the bottom-right corner resizes it.
 * Close, zoom and resize commands apply only when aimed at this window or at none, and cmResize
 * enters a keyboard loop that moves or sizes the window until Enter or Esc. A dialog is a window
 * of fixed size that turns Esc into cmCancel and Enter into a cmDefault broadcast, and ends its
 * modal run on OK, Cancel, Yes or No.
 */
#include "ui/window.h"

#include <algorithm>

#include "ui/app.h"
#include "ui/scroll.h"

namespace ui {

Window::Window(const Rect& bounds, std::string title, int number)
    : Group(bounds), title(std::move(title)), number(number) {
    options |= ofSelectable | ofTopSelect;
    // By default every edge scales in proportion when the owner is resized.
    growMode = gfGrowAll | gfGrowRel;
    SetState(sfShadow, true);
}

ScrollBar* Window::StandardScrollBar(bool keyboard) {
    Point s = Size();
    // One column wide along the right frame, between the top and bottom frame rows. Example: a
    // 40x10 window gets Rect(39, 1, 40, 9).
    auto bar = std::make_unique<ScrollBar>(Rect(s.x - 1, 1, s.x, s.y - 1));
    bar->growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    // Post-processing lets the bar see keys the current view left unhandled.
    if (keyboard) bar->options |= ofPostProcess;
    return Insert(std::move(bar));
}

void Window::Close() {
    if (GetState(sfModal)) {
        // A running modal window is not removed here; it posts cmCancel for itself so its loop
        // ends the usual way.
        PutEvent(Event::Command(cmCancel, this));
        return;
    }
    if (!Valid(cmClose)) return;
    Application* app = App();
    Group* owner = Owner();
    if (!owner) return;
    std::unique_ptr<View> self = owner->Remove(this);
    // Close runs from this window's own HandleEvent, so the removed object goes to the
    // application's DeferDelete instead of being destroyed here.
    if (app && self) app->DeferDelete(std::move(self));
}

bool Window::Zoomed() const {
    return Owner() && Bounds() == Owner()->Extent();
}

void Window::Zoom() {
    if (!Owner()) return;
    if (!Zoomed()) {
        // Saves the bounds before filling the owner so a second Zoom can restore them.
        zoomRect_ = Bounds();
        Locate(Owner()->Extent());
    } else if (!zoomRect_.Empty()) {
        Locate(zoomRect_);
    }
}

void Window::SetState(uint16_t mask, bool enable) {
    Group::SetState(mask, enable);
    // Selecting a window also activates it and, through Group::SetState, all its children;
    // deselecting deactivates them.
    if (mask & sfSelected) Group::SetState(sfActive, enable);
}

void Window::SizeLimits(Point& min, Point& max) const {
    View::SizeLimits(min, max);
    min = {16, 6};
    // The maximum is raised to at least the minimum, so the clamp range stays valid in a small
    // owner. Example: an owner 10 wide gives a maximum of 16.
    max = {std::max(max.x, 16), std::max(max.y, 6)};
}

void Window::Draw(Canvas& c) {
    Point s = Size();
    bool active = GetState(sfActive);
    bool dragging = GetState(sfDragging);
    uint8_t frame =
        dragging ? Attr(Role::FrameIcon) : Attr(active ? Role::FrameActive : Role::FramePassive);
    uint8_t icon = Attr(Role::FrameIcon);
    c.Fill(Extent(), ' ', Attr(Role::FramePassive));
    // The active, non-dragging frame uses one set of characters and every other state uses a
    // second set.
    bool dbl = active && !dragging;
    uint8_t h = dbl ? 0xCD : 0xC4, v = dbl ? 0xBA : 0xB3;
    c.Fill(Rect(1, 0, s.x - 1, 1), h, frame);
    c.Fill(Rect(1, s.y - 1, s.x - 1, s.y), h, frame);
    c.Fill(Rect(0, 1, 1, s.y - 1), v, frame);
    c.Fill(Rect(s.x - 1, 1, s.x, s.y - 1), v, frame);
    c.Put(0, 0, dbl ? 0xC9 : 0xDA, frame);
    c.Put(s.x - 1, 0, dbl ? 0xBB : 0xBF, frame);
    c.Put(0, s.y - 1, dbl ? 0xC8 : 0xC0, frame);
    c.Put(s.x - 1, s.y - 1, dbl ? 0xBC : 0xD9, frame);

    int numberX = s.x - 3;
    // The zoom icon takes columns s.x-5 to s.x-3, which pushes the number left to s.x-7.
    if (active && !dragging && (flags & wfZoom)) {
        c.Put(s.x - 5, 0, '[', frame);
        c.Put(s.x - 4, 0, Zoomed() ? 0x12 : 0x18, icon);
        c.Put(s.x - 3, 0, ']', frame);
        numberX = s.x - 7;
    }
    // Example: width 40 with zoom shown gives numberX 33 and room for 25 characters. A title of 4
    // characters starts at x = 17, with spaces at 17 and 22 around the text.
    int titleRoom = numberX - 6;
    if (!title.empty() && titleRoom > 2) {
        int len = std::min<int>(static_cast<int>(title.size()), titleRoom - 2);
        int x = (s.x - len - 2) / 2;
        // Never starts left of column 5, so the title stays clear of the close icon at columns
        // 2-4.
        x = std::max(x, 5);
        c.Put(x, 0, ' ', frame);
        c.Text(x + 1, 0, title, frame, len);
        c.Put(x + 1 + len, 0, ' ', frame);
    }
    if (number >= 1 && number <= 9 && numberX > 5) c.Put(numberX, 0, '0' + number, frame);
    if (active && !dragging && (flags & wfClose)) {
        c.Put(2, 0, '[', frame);
        c.Put(3, 0, 0xFE, icon);
        c.Put(4, 0, ']', frame);
    }
    if (active && !dragging && (flags & wfGrow)) {
        c.Put(s.x - 2, s.y - 1, 0xC4, icon);
        c.Put(s.x - 1, s.y - 1, 0xD9, icon);
    }
}

bool Window::TrackIcon(Event& event, int x0, int x1) {
    auto over = [&](const Event& e) {
        Point p = MakeLocal(e.mouse.where);
        return p.y == 0 && p.x >= x0 && p.x <= x1;
    };
    Event e = event;
    // Consumes moves until the button is released or input closes.
    while (MouseEvent(e, evMouseMove)) {
    }
    // The icon acts only if the release lands on the top row within the icon's columns.
    return e.what == evMouseUp && over(e);
}

bool Window::FrameMouse(Event& event) {
    Point p = MakeLocal(event.mouse.where);
    Point s = Size();
    bool onFrame = p.y == 0 || p.y == s.y - 1 || p.x == 0 || p.x == s.x - 1;
    // Only a left click on the border of an already selected window is taken here. Any other click
    // returns false, so the group selects the window first.
    if (!onFrame || !GetState(sfSelected) || (event.mouse.buttons & mbLeft) == 0) return false;
    if (p.y == 0 && (flags & wfClose) && p.x >= 2 && p.x <= 4) {
        if (TrackIcon(event, 2, 4)) PutEvent(Event::Command(cmClose, this));
        ClearEvent(event);
        return true;
    }
    if (p.y == 0 && (flags & wfZoom) && p.x >= s.x - 5 && p.x <= s.x - 3) {
        if (TrackIcon(event, s.x - 5, s.x - 3)) PutEvent(Event::Command(cmZoom, this));
        ClearEvent(event);
        return true;
    }
    if (p.y == 0 && (flags & wfMove)) {
        // A double click on the title row zooms a zoomable window; any other click there drags it.
        if (event.mouse.doubleClick && (flags & wfZoom)) {
            Zoom();
        } else {
            DragMove(event);
        }
        ClearEvent(event);
        return true;
    }
    // The grow handle is the last two cells of the bottom row.
    if (p.y == s.y - 1 && p.x >= s.x - 2 && (flags & wfGrow)) {
        DragSize(event);
        ClearEvent(event);
        return true;
    }
    return false;
}

namespace {
// Where a window may be put: at least one column of it and its title line
// stay inside the owner.
Point ClampOrigin(Point o, Point size, Point limit) {
    // x ranges from -(width-1) to owner width-1, and y from 0 to owner height-1. Example: width 20
    // in an 80x25 owner gives x in [-19, 79] and y in [0, 24].
    o.x = std::clamp(o.x, -size.x + 1, std::max(limit.x - 1, -size.x + 1));
    o.y = std::clamp(o.y, 0, std::max(limit.y - 1, 0));
    return o;
}
}  // namespace

void Window::DragMove(Event& event) {
    Group* owner = Owner();
    if (!owner) return;
    // The grab point in window coordinates stays under the pointer while the window follows it.
    Point grab = MakeLocal(event.mouse.where);
    // While dragging, the frame is drawn in the dragging style without icons.
    SetState(sfDragging, true);
    Event e = event;
    while (MouseEvent(e, evMouseMove)) {
        Point o = owner->MakeLocal(e.mouse.where) - grab;
        o = ClampOrigin(o, Size(), owner->Size());
        MoveTo(o.x, o.y);
    }
    SetState(sfDragging, false);
}

void Window::DragSize(Event& event) {
    Group* owner = Owner();
    if (!owner) return;
    Point corner = MakeLocal(event.mouse.where);
    // Example: grabbing cell (39,9) of a 40x10 window gives offset (1,1), so a pointer at local
    // (44,12) grows the window to 45x13. GrowTo keeps the origin, so MakeLocal stays consistent
    // during the drag.
    Point offset = Size() - corner;
    SetState(sfDragging, true);
    Event e = event;
    while (MouseEvent(e, evMouseMove)) {
        Point p = MakeLocal(e.mouse.where) + offset;
        GrowTo(p.x, p.y);
    }
    SetState(sfDragging, false);
}

void Window::KeyboardMoveResize() {
    Group* owner = Owner();
    if (!owner || !(flags & (wfMove | wfGrow))) return;
    // Esc, or input closing, puts the window back here.
    Rect saved = Bounds();
    SetState(sfDragging, true);
    Event e;
    bool keep = false;
    while (GetEvent(e)) {
        // Only key presses count; other events are consumed and dropped.
        if (e.what != evKeyDown) continue;
        int dx = 0, dy = 0;
        switch (e.key.key) {
            case Key::Left:
                dx = -1;
                break;
            case Key::Right:
                dx = 1;
                break;
            case Key::Up:
                dy = -1;
                break;
            case Key::Down:
                dy = 1;
                break;
            default:
                break;
        }
        if (e.key.key == Key::Enter) {
            keep = true;
            break;
        }
        if (e.key.key == Key::Esc) break;
        if (dx == 0 && dy == 0) continue;
        // Shift with an arrow resizes by one cell; a plain arrow moves by one cell within the
        // owner.
        if (e.key.mods & kmShift) {
            if (flags & wfGrow) GrowTo(Size().x + dx, Size().y + dy);
        } else if (flags & wfMove) {
            Point o = ClampOrigin(Origin() + Point{dx, dy}, Size(), owner->Size());
            MoveTo(o.x, o.y);
        }
    }
    if (!keep) Locate(saved);
    SetState(sfDragging, false);
}

void Window::HandleEvent(Event& event) {
    // Frame clicks are handled before any child sees them.
    if (event.what == evMouseDown && FrameMouse(event)) return;
    Group::HandleEvent(event);
    if (event.what == evCommand) {
        // A command aimed at another window passes through untouched.
        bool forMe = event.infoPtr == nullptr || event.infoPtr == this;
        switch (event.command) {
            case cmClose:
                if ((flags & wfClose) && forMe) {
                    // The event is marked handled before Close takes the window out of its owner.
                    ClearEvent(event);
                    Close();
                }
                break;
            case cmZoom:
                if ((flags & wfZoom) && forMe) {
                    Zoom();
                    ClearEvent(event);
                }
                break;
            case cmResize:
                if ((flags & (wfMove | wfGrow)) && forMe) {
                    ClearEvent(event);
                    KeyboardMoveResize();
                }
                break;
            default:
                break;
        }
    } else if (event.what == evKeyDown) {
        // Tab is handled after the children, so a child that clears Tab keeps it.
        if (IsKey(event, Key::Tab)) {
            SelectNext(true);
            ClearEvent(event);
        } else if (IsKey(event, Key::BackTab) || IsKey(event, Key::Tab, kmShift)) {
            SelectNext(false);
            ClearEvent(event);
        }
    }
}

Dialog::Dialog(const Rect& bounds, std::string title) : Window(bounds, std::move(title)) {
    flags = wfMove | wfClose;
    palette = PaletteKind::Gray;
    // Grow mode 0 makes CalcBounds leave a dialog where it is when its owner is resized.
    growMode = 0;
}

void Dialog::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    if (event.what == evKeyDown) {
        if (IsKey(event, Key::Esc)) {
            ClearEvent(event);
            // Esc is queued as a command, so it reaches the dialog through its event loop instead
            // of at once.
            PutEvent(Event::Command(cmCancel, this));
        } else if (IsKey(event, Key::Enter)) {
            ClearEvent(event);
            // The broadcast goes to every child of the dialog immediately.
            Message(this, evBroadcast, cmDefault, nullptr);
        }
    } else if (event.what == evCommand) {
        switch (event.command) {
            case cmOK:
            case cmCancel:
            case cmYes:
            case cmNo:
                // Outside a modal run these commands are left for other handlers.
                if (GetState(sfModal)) {
                    EndModal(event.command);
                    ClearEvent(event);
                }
                break;
            default:
                break;
        }
    }
}

bool Dialog::Valid(uint16_t command) {
    // Cancel is always accepted, so Execute never refuses to end a cancelled dialog; any other
    // command needs every child's consent.
    return command == cmCancel || Window::Valid(command);
}

}  // namespace ui
