/*
 * Runs the text-mode desktop: the application is the root group that owns the backend, the screen
 * buffer, the desktop, the menu bar and the status line. GetEvent serves queued events first;
 * otherwise it updates the status line, redraws and waits up to 250 ms on the backend, which also
 * turns resizes into screen changes and pairs mouse presses into double clicks. EndRun only raises
 * a flag, and the next GetEvent ends the current modal loop. Views taken out are parked in
 * graveyard_ and destroyed only when the outermost loop finishes an event or Run returns.
 */
#include "ui/app.h"

#include <algorithm>

#include "ui/menu.h"
#include "ui/window.h"

namespace ui {

// ---- Desktop ----

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    options |= ofSelectable;
    growMode = gfGrowHiX | gfGrowHiY;
}

void Desktop::Draw(Canvas& c) {
    c.Fill(Extent(), kBackgroundChar, kBackgroundAttr);
}

Window* Desktop::FrontWindow() const {
    // Walks from the last child down, so the highest-indexed visible, selectable window counts as
    // the front one.
    for (size_t i = Count(); i-- > 0;) {
        auto* w = dynamic_cast<Window*>(At(i));
        if (w && w->GetState(sfVisible) && (w->options & ofSelectable)) return w;
    }
    return nullptr;
}

Window* Desktop::WindowWithNumber(int number) const {
    for (size_t i = 0; i < Count(); ++i) {
        auto* w = dynamic_cast<Window*>(At(i));
        // With duplicate numbers the lowest-indexed visible window wins.
        if (w && w->number == number && w->GetState(sfVisible)) return w;
    }
    return nullptr;
}

void Desktop::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.what != evCommand) return;
    // Selects the lowest-indexed selectable, visible child, which need not be a window; if it is
    // already current nothing changes.
    if (event.command == cmNext) {
        for (size_t i = 0; i < Count(); ++i) {
            View* v = At(i);
            if ((v->options & ofSelectable) && v->GetState(sfVisible)) {
                if (v != Current()) v->Select();
                break;
            }
        }
        ClearEvent(event);
    } else if (event.command == cmPrev) {
        // With a single window it is moved to the back and then selected again as the new front.
        if (Window* front = FrontWindow()) {
            MoveToBack(front);
            if (Window* now = FrontWindow()) now->Select();
        }
        ClearEvent(event);
    }
}

// ---- Application ----

Application::Application(std::unique_ptr<Backend> backend)
    : Group(Rect(Point{0, 0}, backend->Size())),
      backend_(std::move(backend)),
      screen_(backend_->Size()) {
    SetState(sfSelected | sfFocused | sfActive, true);
    top_ = this;
    // For a 25-row screen the desktop spans rows 1 to 24: row 0 is left to the menu bar and row 24
    // to the status line.
    desktop_ = Insert(std::make_unique<Desktop>(DesktopBounds()));
}

Application::~Application() {
    graveyard_.clear();
    pending_.clear();
}

Rect Application::MenuBarBounds() const {
    // On a one-row screen the menu bar and the status line share row 0, and the desktop bounds
    // come out as Rect(0, 1, x, 1), which is empty.
    return Rect(0, 0, Size().x, std::min(1, Size().y));
}

Rect Application::StatusLineBounds() const {
    return Rect(0, std::max(Size().y - 1, 0), Size().x, Size().y);
}

Rect Application::DesktopBounds() const {
    return Rect(0, std::min(1, Size().y), Size().x, std::max(Size().y - 1, 1));
}

MenuBar* Application::SetMenuBar(std::unique_ptr<MenuBar> bar) {
    // The old bar leaves the group at once, but it is destroyed only when the graveyard is
    // cleared.
    if (menuBar_) DeferDelete(Remove(menuBar_));
    menuBar_ = Insert(std::move(bar));
    return menuBar_;
}

StatusLine* Application::SetStatusLine(std::unique_ptr<StatusLine> line) {
    if (statusLine_) DeferDelete(Remove(statusLine_));
    statusLine_ = Insert(std::move(line));
    return statusLine_;
}

uint16_t Application::Run() {
    // top_ is saved and restored so that a nested Run hands the top back to its caller.
    View* saveTop = top_;
    top_ = this;
    SetState(sfModal, true);
    uint16_t r = Execute();
    SetState(sfModal, false);
    top_ = saveTop;
    graveyard_.clear();
    return r;
}

uint16_t Application::ExecView(View& view) {
    return desktop_ ? desktop_->ExecView(view) : Group::ExecView(view);
}

void Application::PutEvent(const Event& event) {
    pending_.push_back(event);
}

bool Application::InputClosed() const {
    // Input counts as closed only once nothing is queued, unless EndRun has already been called.
    return ending_ || (pending_.empty() && backend_->InputClosed());
}

void Application::EndRun(std::string report) {
    // Only the first report is kept; later calls change nothing.
    if (ending_) return;
    ending_ = true;
    endReport_ = std::move(report);
}

bool Application::EndCurrentLoop(Event& event) {
    event = Event{};
    View* top = top_ ? top_ : this;
    // The application's own loop ends with cmQuit, and a dialog above it ends with cmCancel; the
    // event is left empty.
    top->EndModal(top == this ? cmQuit : cmCancel);
    return false;
}

bool Application::ReadBackend(Event& event, int timeoutMs) {
    Event e;
    if (!backend_->NextEvent(e, timeoutMs)) return false;
    event = e;
    // The resize is applied here and handed back as an empty event, so callers see evNothing
    // rather than evResize.
    if (event.what == evResize) {
        ResizeScreen(event.mouse.where);
        event = Event{};
        return true;
    }
    if (event.what == evMouseDown) {
        auto now = std::chrono::steady_clock::now();
        // Presses at 0 ms and 300 ms with the same buttons and cell make the second a double
        // click; a third at 500 ms stays single, because lastWasDouble_ is set.
        if (!backend_->ReportsDoubleClicks() && !event.mouse.doubleClick && !lastWasDouble_ &&
            event.mouse.buttons == lastButtons_ && event.mouse.where == lastPressAt_ &&
            now - lastPress_ <= std::chrono::milliseconds(400))
            event.mouse.doubleClick = true;
        lastPress_ = now;
        lastPressAt_ = event.mouse.where;
        lastButtons_ = event.mouse.buttons;
        lastWasDouble_ = event.mouse.doubleClick;
    }
    return true;
}

bool Application::TakeQueued(Event& event) {
    event = Event{};
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool Application::PollEvent(Event& event) {
    // Never waits: after the queue it reads the backend with a zero timeout and skips resizes
    // until a real event or nothing is left.
    if (ending_) {
        event = Event{};
        return false;
    }
    if (TakeQueued(event)) return true;
    while (ReadBackend(event, 0))
        if (event.what != evNothing) return true;  // else a resize: look again
    return false;
}

bool Application::GetEvent(Event& event) {
    if (ending_) return EndCurrentLoop(event);
    if (!TakeQueued(event)) {
        Idle();
        Redraw();
        if (!ReadBackend(event, 250)) {
            // A timeout returns true with an empty event, so the loop can run again; only closed
            // input ends the loop.
            if (!backend_->InputClosed()) return true;
            return EndCurrentLoop(event);
        }
        if (event.what == evNothing) return true;  // a resize
    }
    // Inside a modal dialog the dialog's own keys (its buttons' Alt-letters)
    // come first: the status line only gets what the dialog leaves, through
    // OfferStatusLine.
    const bool dialogUp = top_ != nullptr && top_ != this;
    // Mouse presses inside the status line always reach it; keys reach it here only when no dialog
    // is up.
    if (statusLine_ && (((event.what & evKeyboard) && !dialogUp) ||
                        (event.what == evMouseDown && statusLine_->MouseInView(event.mouse.where))))
        statusLine_->HandleEvent(event);
    return true;
}

void Application::OfferStatusLine(Event& event) {
    if (statusLine_ && (event.what & evKeyboard)) statusLine_->HandleEvent(event);
}

void Application::EventDone() {
    // Only the outermost loop may destroy views: inner loops can run inside
    // the code of a view that was taken out.
    if (top_ == this) graveyard_.clear();
}

void Application::DeferDelete(std::unique_ptr<View> view) {
    if (view) graveyard_.push_back(std::move(view));
}

void Application::Idle() {
    if (!statusLine_) return;
    // An open menu holds the keys, so its context, not the window's behind,
    // chooses the status line.
    const View* focus = menuBar_ && menuBar_->IsOpen() ? menuBar_ : (top_ ? top_ : this);
    statusLine_->Update(focus->GetHelpCtx());
}

void Application::ResizeScreen(Point size) {
    screen_.Resize(size);
    ChangeBounds(Rect(Point{0, 0}, size));
}

View* Application::ViewAt(Point global) const {
    const View* v = this;
    for (;;) {
        // Descends through groups, taking the child under the point, and returns the deepest view
        // hit.
        auto* g = dynamic_cast<const Group*>(v);
        if (!g) break;
        View* child = g->ChildAt(g->MakeLocal(global));
        if (!child) break;
        v = child;
    }
    return const_cast<View*>(v);
}

void Application::UpdateCursor() {
    View* leaf = this;
    while (auto* g = dynamic_cast<Group*>(leaf)) {
        if (!g->Current()) break;
        leaf = g->Current();
    }
    bool show = false;
    Point where;
    // The cursor shows only when the focused leaf wants it, the position lies inside that leaf,
    // and no other view covers that cell.
    if (leaf != this && leaf->GetState(sfCursorVis) && leaf->GetState(sfFocused)) {
        Point c = leaf->Cursor();
        where = leaf->MakeGlobal(c);
        show = leaf->Extent().Contains(c) && ViewAt(where) == leaf;
    }
    backend_->SetCursor(where, show);
}

void Application::Redraw() {
    DrawTo(screen_, Point{0, 0}, Rect(Point{0, 0}, screen_.Size()));
    UpdateCursor();
    lastPut_ = screen_.Flush(*backend_);
}

void Application::HandleEvent(Event& event) {
    if (event.what == evKeyDown && event.key.key == Key::Char && event.key.mods == kmAlt &&
        event.key.ch >= '1' && event.key.ch <= '9') {
        if (desktop_) {
            // Without a visible window of that number, the key goes on to the group.
            if (Window* w = desktop_->WindowWithNumber(event.key.ch - '0')) {
                w->Select();
                ClearEvent(event);
                return;
            }
        }
    }
    // In raw mode Ctrl-C is a key, not a signal. Reaching the application
    // (no dialog is up, no long work runs) it quits as Alt-X does: asking
    // first would be one more box before the one key everybody knows stops a
    // terminal program. It comes before the windows, whose scroll bars would
    // take it as the WordStar page key.
    if (event.what == evKeyDown && event.key == KeyEvent{Key::Char, 'c', kmCtrl})
        event = Event::Command(cmQuit);
    Group::HandleEvent(event);
    // Ends the application's own loop, whether cmQuit came from Ctrl-C or from a child that left
    // it unhandled.
    if (event.what == evCommand && event.command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

}  // namespace ui
