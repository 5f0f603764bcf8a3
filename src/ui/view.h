// Views and groups: the tree of rectangles that draws itself into the screen
// buffer and passes events along the focus chain.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/commands.h"
#include "ui/event.h"
#include "ui/geometry.h"
#include "ui/palette.h"
#include "ui/screen.h"

namespace ui {

class Group;
class Application;

// View::state
enum : uint16_t {
    sfVisible = 0x001,
    sfCursorVis = 0x002,
    sfCursorIns = 0x004,
    sfShadow = 0x008,
    sfActive = 0x010,    // inside the active window
    sfSelected = 0x020,  // the current view of its owner
    sfFocused = 0x040,   // on the focus chain from the application down
    sfDragging = 0x080,
    sfDisabled = 0x100,
    sfModal = 0x200,
};

// View::options
enum : uint16_t {
    ofSelectable = 0x001,
    ofTopSelect = 0x002,    // selecting it brings it to the front
    ofFirstClick = 0x004,   // the click that selects it is also handled
    ofPreProcess = 0x010,   // sees focused events before the current view
    ofPostProcess = 0x020,  // sees focused events the current view left
    ofCenterX = 0x100,
    ofCenterY = 0x200,
    ofCentered = ofCenterX | ofCenterY,
};

// View::growMode: which edges follow the owner's right and bottom edges.
enum : uint8_t {
    gfGrowLoX = 0x01,
    gfGrowLoY = 0x02,
    gfGrowHiX = 0x04,
    gfGrowHiY = 0x08,
    gfGrowAll = 0x0F,
    gfGrowRel = 0x10,  // edges keep their proportion of the owner's size
};

enum class Phase : uint8_t { Focused, PreProcess, PostProcess };

class View {
  public:
    explicit View(const Rect& bounds);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry: bounds in the owner's coordinates, right and bottom exclusive.
    Rect Bounds() const { return bounds_; }
    Point Origin() const { return bounds_.a; }
    Point Size() const { return {bounds_.Width(), bounds_.Height()}; }
    Rect Extent() const { return Rect(0, 0, bounds_.Width(), bounds_.Height()); }
    Point MakeGlobal(Point local) const;
    Point MakeLocal(Point global) const;
    bool MouseInView(Point global) const;
    void MoveTo(int x, int y);
    void GrowTo(int width, int height);
    // Moves and sizes within the size limits.
    void Locate(Rect bounds);
    virtual void ChangeBounds(const Rect& bounds);
    virtual void SizeLimits(Point& min, Point& max) const;
    // The bounds this view takes when its owner's size changes by delta.
    Rect CalcBounds(Point delta, Point ownerOld) const;

    uint16_t options = 0;
    uint8_t growMode = 0;
    uint16_t helpCtx = hcNoContext;
    uint16_t eventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;

    bool GetState(uint16_t mask) const { return (state_ & mask) != 0; }
    virtual void SetState(uint16_t mask, bool enable);
    void Show() { SetState(sfVisible, true); }
    void Hide() { SetState(sfVisible, false); }
    // Makes this view the current one of its owner (in front, if ofTopSelect).
    void Select();
    // Selects this view and every owner up to the application.
    void Focus();

    virtual uint16_t GetHelpCtx() const;
    virtual void Draw(Canvas& canvas);
    virtual void HandleEvent(Event& event);
    virtual bool Valid(uint16_t command);
    // Runs a modal loop for the view; a plain view has none.
    virtual uint16_t Execute() { return cmCancel; }
    // Ends the current modal loop (the innermost) with the command.
    virtual void EndModal(uint16_t command);

    // Marks the event as handled by this view (Message reports the handler).
    void ClearEvent(Event& event);
    void PutEvent(const Event& event);
    // The next event, as the application gives it; false once input closed.
    bool GetEvent(Event& event);
    // Waits for the next mouse event of the mask; false on a release (the
    // event then holds it) or when input closed.
    bool MouseEvent(Event& event, uint16_t mask);

    // The cursor in view coordinates; shown while the view is focused.
    void SetCursor(int x, int y) { cursor_ = {x, y}; }
    Point Cursor() const { return cursor_; }
    void ShowCursor() { SetState(sfCursorVis, true); }
    void HideCursor() { SetState(sfCursorVis, false); }

    Group* Owner() const { return owner_; }
    Application* App() const;
    // The current modal view (a dialog being run, or the application).
    View* TopView() const;
    // The colour of a role in the palette of the window this view is in.
    uint8_t Attr(Role role) const;
    // Draws the view (and a group its children) into the screen buffer.
    virtual void DrawTo(ScreenBuffer& screen, Point origin, Rect clip);

  protected:
    // A window names the palette of the views inside it.
    virtual bool OwnPalette(PaletteKind& kind) const {
        (void)kind;
        return false;
    }

  private:
    friend class Group;
    Group* owner_ = nullptr;
    Rect bounds_;
    uint16_t state_ = sfVisible;
    Point cursor_;
    // Where a view that grows relative to its owner was last put on purpose,
    // and the owner's size then: each resize scales from there, so rounding
    // cannot make it drift over a series of resizes.
    mutable Rect growBase_;
    mutable Point growBaseOwner_;
    mutable bool hasGrowBase_ = false;
};

class Group : public View {
  public:
    explicit Group(const Rect& bounds);
    ~Group() override;

    // Inserts a view in front of the others and last in Tab order; a
    // selectable view becomes the current one.
    View* InsertView(std::unique_ptr<View> view);
    template <class T>
    T* Insert(std::unique_ptr<T> view) {
        T* p = view.get();
        InsertView(std::move(view));
        return p;
    }
    // Takes a view out; returns it (empty for a view the group did not own).
    std::unique_ptr<View> Remove(View* view);
    bool Contains(const View* view) const { return IndexOf(view) >= 0; }

    View* Current() const { return current_; }
    void SetCurrent(View* view);
    // Tab (forwards) and Shift-Tab: the next selectable view in insertion order.
    void SelectNext(bool forwards);
    Phase CurrentPhase() const { return phase_; }

    // Children from back to front (= insertion order, except views brought
    // to the front since).
    size_t Count() const { return children_.size(); }
    View* At(size_t i) const { return children_[i].view; }
    View* FirstThat(const std::function<bool(View*)>& test) const;
    // The front-most visible child under a point of this group's coordinates.
    View* ChildAt(Point local) const;
    void MoveToFront(View* view);
    void MoveToBack(View* view);

    // Runs a view modally inside this group and returns the command that
    // ended it; the view is inserted for the run if it has no owner.
    uint16_t ExecView(View& view);
    uint16_t Execute() override;
    void EndModal(uint16_t command) override;

    void HandleEvent(Event& event) override;
    void SetState(uint16_t mask, bool enable) override;
    void ChangeBounds(const Rect& bounds) override;
    uint16_t GetHelpCtx() const override;
    bool Valid(uint16_t command) override;
    void DrawTo(ScreenBuffer& screen, Point origin, Rect clip) override;

  protected:
    uint16_t endState_ = 0;

  private:
    struct Child {
        View* view;
        std::unique_ptr<View> owned;
    };
    int IndexOf(const View* view) const;
    void Deliver(View* view, Event& event);
    void InsertUnowned(View& view);

    std::vector<Child> children_;
    View* current_ = nullptr;
    Phase phase_ = Phase::Focused;
};

// Sends an event to a view at once and returns the view that handled it
// (nullptr when none did, or when there is no receiver).
View* Message(View* receiver, uint16_t what, uint16_t command, void* infoPtr = nullptr,
              intptr_t infoWord = 0);

// Key tests shared by the controls.
bool IsAltLetter(const Event& e, uint8_t letter);
bool IsPlainLetter(const Event& e, uint8_t letter);
bool IsKey(const Event& e, Key key, uint8_t mods = 0);

}  // namespace ui
