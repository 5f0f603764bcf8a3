// The application: the root view that owns the backend, the screen buffer,
// the desktop, the menu bar and the status line, and runs the event loop.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/view.h"

namespace ui {

class MenuBar;
class StatusLine;
class Window;

// The screen less its first and last lines: the background pattern and the
// windows in front of it.
class Desktop : public Group {
  public:
    explicit Desktop(const Rect& bounds);

    void Draw(Canvas& canvas) override;
    // Next (7): the rearmost window comes to the front; Prev (8): the front
    // window goes behind the others.
    void HandleEvent(Event& event) override;

    Window* FrontWindow() const;
    Window* WindowWithNumber(int number) const;
};

class Application : public Group {
  public:
    explicit Application(std::unique_ptr<Backend> backend);
    ~Application() override;

    // Runs the event loop until the Quit command; returns the command that
    // ended it.
    virtual uint16_t Run();

    // Lines of the screen for the menu bar (first), the status line (last)
    // and the desktop (the rest).
    Rect MenuBarBounds() const;
    Rect StatusLineBounds() const;
    Rect DesktopBounds() const;
    MenuBar* SetMenuBar(std::unique_ptr<MenuBar> bar);
    StatusLine* SetStatusLine(std::unique_ptr<StatusLine> line);
    Desktop* GetDesktop() const { return desktop_; }
    MenuBar* GetMenuBar() const { return menuBar_; }
    StatusLine* GetStatusLine() const { return statusLine_; }

    // Runs a dialog (or any view) modally on the desktop.
    uint16_t ExecView(View& view);

    View* TopView() const { return top_; }
    void SetTopView(View* view) { top_ = view; }

    // Queues an event for the current modal view; queued events come before
    // any new input.
    void PutEvent(const Event& event);
    // The next event: queued first, then the backend's. Before waiting for
    // input the screen is drawn and flushed. Keys and clicks on the status
    // line become its commands here. Returns false (with an empty event)
    // once input has closed, after ending the current modal loop.
    bool GetEvent(Event& event);
    // An event that is already waiting, without waiting for one: queued
    // events first, then the backend's. For work that runs long outside the
    // event loop and still answers the keyboard; it draws with Redraw. A
    // resize is applied here, not handed out. False when nothing is waiting;
    // unlike GetEvent it ends no modal loop when input has closed.
    bool PollEvent(Event& event);
    bool InputClosed() const;
    // Ends the program's run for a failure it cannot go on after: every modal
    // loop ends as when input closes (dialogs with Cancel, Run with Quit), and
    // whoever called Run reports EndReport once the screen is given back.
    // The first report is kept.
    void EndRun(std::string report);
    const std::string& EndReport() const { return endReport_; }
    // A key the current modal dialog left: the status line may turn it into
    // its item's command.
    void OfferStatusLine(Event& event);
    // Called after every event a modal loop handled.
    void EventDone();

    // Draws every view into the screen buffer and sends the changed cells.
    void Redraw();
    // Cells put on the backend by the last Redraw.
    int LastPutCount() const { return lastPut_; }

    bool Monochrome() const { return backend_->Colors() == 0; }
    Backend& GetBackend() const { return *backend_; }
    ScreenBuffer& Screen() { return screen_; }

    // Alt-1 to Alt-9 select the window with that number; Quit ends Run.
    void HandleEvent(Event& event) override;
    // Called before the loop waits for input: keeps the status line in step
    // with the focused view's help context.
    virtual void Idle();
    // A view taken out of the tree while its code may still be running (a
    // window closing itself) is destroyed once the event is done.
    void DeferDelete(std::unique_ptr<View> view);
    // Destroys the views closed so far at once; for code outside every loop
    // (a test that closed a window with Message), never from a closed view.
    void ReleaseClosed() { graveyard_.clear(); }

    // The deepest visible view under a screen point.
    View* ViewAt(Point global) const;

  private:
    // Ends the current modal loop because the run is over; false.
    bool EndCurrentLoop(Event& event);
    // The first queued event; false (and an empty event) when none is.
    bool TakeQueued(Event& event);
    // One event from the backend within the time; a resize is applied and
    // comes back as an empty event. False when none came.
    bool ReadBackend(Event& event, int timeoutMs);
    void ResizeScreen(Point size);
    void UpdateCursor();

    std::unique_ptr<Backend> backend_;
    ScreenBuffer screen_;
    Desktop* desktop_ = nullptr;
    MenuBar* menuBar_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    View* top_ = nullptr;
    std::deque<Event> pending_;
    bool ending_ = false;
    std::string endReport_;
    std::vector<std::unique_ptr<View>> graveyard_;
    int lastPut_ = 0;
    // Double-click timing for backends that leave it to the layer.
    std::chrono::steady_clock::time_point lastPress_{};
    Point lastPressAt_{-1, -1};
    uint8_t lastButtons_ = 0;
    bool lastWasDouble_ = false;
};

}  // namespace ui
