/*
 * Implements the view tree: each view's bounds are relative to its owner group, and a group keeps
 * its children in a vector ordered back to front, each either owned through a unique_ptr or only
 * referenced. A group's current child carries the selected and focused state, and SetCurrent,
 * Remove and SetState keep that chain consistent. ExecView places a view in a group, marks it
 * modal and top, then runs Execute. Execute pulls events from the application and passes them to
 * HandleEvent, which sends keyboard and command events through pre-process, current and
 * post-process children, broadcasts to all children and mouse events to the front-most child under
 * the pointer. DrawTo paints a group, then its visible children back to front, clipped to the
 * group's visible area.
 */
#include "ui/view.h"

#include <algorithm>

#include "base/ascii.h"
#include "ui/app.h"

namespace ui {

// ---- View ----

View::View(const Rect& bounds) : bounds_(bounds) {}

View::~View() = default;

// Adds this view's origin, then each owner's origin up to the root. Example: local (1,1) in a view
// at (2,3) inside a group at (10,5) inside a root at (0,0) gives (13,9).
Point View::MakeGlobal(Point local) const {
    Point p = local + bounds_.a;
    for (const Group* g = owner_; g; g = g->owner_) p = p + g->bounds_.a;
    return p;
}

// Subtracts the global position of this view's top-left corner, so it undoes MakeGlobal.
Point View::MakeLocal(Point global) const {
    return global - MakeGlobal(Point{0, 0});
}

// Extent runs from (0,0) to the size with right and bottom exclusive, so a 10-wide view holds
// local x 0 to 9.
bool View::MouseInView(Point global) const {
    return Extent().Contains(MakeLocal(global));
}

void View::MoveTo(int x, int y) {
    // Moving keeps the size, even one beyond the size limits (a box wider
    // than the screen stays as wide).
    Rect r = bounds_;
    r.Move(x - r.a.x, y - r.a.y);
    // A deliberate move makes the next relative resize start from the new bounds instead of the
    // stored grow base.
    hasGrowBase_ = false;
    // ChangeBounds is virtual, and a Group re-lays out its children there, so an unchanged
    // rectangle skips it.
    if (r != bounds_) ChangeBounds(r);
}

void View::GrowTo(int width, int height) {
    // Keeps the top-left corner; Locate clamps the size.
    Locate(Rect(bounds_.a.x, bounds_.a.y, bounds_.a.x + width, bounds_.a.y + height));
}

void View::Locate(Rect r) {
    Point min, max;
    SizeLimits(min, max);
    // Only the width and height are clamped, and the origin stays. Example: limits 16..80 and a
    // width of 100 give b.x = a.x + 80.
    r.b.x = r.a.x + std::clamp(r.Width(), min.x, max.x);
    r.b.y = r.a.y + std::clamp(r.Height(), min.y, max.y);
    // A deliberate placement becomes the new base for relative growth.
    hasGrowBase_ = false;
    if (r != bounds_) ChangeBounds(r);
}

void View::ChangeBounds(const Rect& bounds) {
    bounds_ = bounds;
}

void View::SizeLimits(Point& min, Point& max) const {
    min = {0, 0};
    // Without an owner the maximum is INT_MAX/2, which leaves room for an origin to be added to
    // the clamped size without overflowing int.
    max = owner_ ? owner_->Size() : Point{INT_MAX / 2, INT_MAX / 2};
}

// Without gfGrowRel, each flagged edge moves by the owner's size change. With it, flagged edges
// are scaled from growBase_ by the ratio of the new owner size to the owner size stored with that
// base, and rounded to nearest. Example: edge 7, owner 80 to 100 gives (700 + 40) / 80 = 9.
// Because the base is kept, growing the owner from 80 to 100 and back to 80 returns the edge
// exactly to 7. The method is const but records the base in mutable members on first use.
Rect View::CalcBounds(Point delta, Point ownerOld) const {
    Rect r = bounds_;
    if (growMode == 0) return r;  // a view that follows nothing keeps even its odd size
    Point ownerNew = ownerOld + delta;
    if (growMode & gfGrowRel) {
        if (!hasGrowBase_) {
            growBase_ = bounds_;
            growBaseOwner_ = ownerOld;
            hasGrowBase_ = true;
        }
        // From the first relative resize on, the base and its owner size replace the current
        // bounds and the ownerOld argument.
        r = growBase_;
        ownerOld = growBaseOwner_;
    }
    auto grow = [&](int& v, int oldSize, int newSize, int d) {
        if (growMode & gfGrowRel) {
            // An owner size of 0 leaves the edge where it is, instead of dividing by zero.
            if (oldSize > 0) v = (v * newSize + oldSize / 2) / oldSize;
        } else {
            v += d;
        }
    };
    if (growMode & gfGrowLoX) grow(r.a.x, ownerOld.x, ownerNew.x, delta.x);
    if (growMode & gfGrowHiX) grow(r.b.x, ownerOld.x, ownerNew.x, delta.x);
    if (growMode & gfGrowLoY) grow(r.a.y, ownerOld.y, ownerNew.y, delta.y);
    if (growMode & gfGrowHiY) grow(r.b.y, ownerOld.y, ownerNew.y, delta.y);
    Point min, max;
    SizeLimits(min, max);
    // max(min, max) keeps the clamp range valid when the owner is smaller than the minimum, and
    // the minimum then wins.
    r.b.x = r.a.x + std::clamp(r.Width(), min.x, std::max(min.x, max.x));
    r.b.y = r.a.y + std::clamp(r.Height(), min.y, std::max(min.y, max.y));
    return r;
}

void View::SetState(uint16_t mask, bool enable) {
    uint16_t before = state_;
    state_ = enable ? (state_ | mask) : (state_ & ~mask);
    // Runs only when visibility actually changes, so repeated Show or Hide calls do not move the
    // focus.
    if ((mask & sfVisible) && owner_ && before != state_) {
        // A hidden view cannot hold the focus; a shown selectable one takes
        // it when its owner has none.
        if (!enable && owner_->Current() == this) {
            // Tries the previous selectable view; this view is hidden now, so SelectNext cannot
            // pick it again.
            owner_->SelectNext(false);
            // Nothing else qualified, so the owner ends up with no current view.
            if (owner_->Current() == this) owner_->SetCurrent(nullptr);
        } else if (enable && (options & ofSelectable) && !owner_->Current()) {
            owner_->SetCurrent(this);
        }
    }
}

void View::Select() {
    // Selection needs an owner to record it, and it applies only to selectable views.
    if (!(options & ofSelectable) || !owner_) return;
    // The end of the owner's child vector is drawn last, so this puts the view on top.
    if (options & ofTopSelect) owner_->MoveToFront(this);
    owner_->SetCurrent(this);
}

void View::Focus() {
    if (owner_) {
        // Focuses the owners first, so the whole chain from the root down to this view becomes
        // current.
        owner_->Focus();
        Select();
    }
}

uint16_t View::GetHelpCtx() const {
    return helpCtx;
}

void View::Draw(Canvas& canvas) {
    // The default look fills the whole extent with blanks in one fixed attribute.
    canvas.Fill(Extent(), ' ', 0x07);
}

void View::HandleEvent(Event& event) {
    // Either of the two flags blocks this, so a click on an already selected or a disabled view
    // selects nothing.
    if (event.what == evMouseDown && !GetState(sfSelected | sfDisabled) &&
        (options & ofSelectable)) {
        Select();
        // A window behind only comes to the front; a control takes the
        // click as well.
        if (!(options & ofFirstClick)) ClearEvent(event);
    }
}

bool View::Valid(uint16_t) {
    return true;
}

void View::EndModal(uint16_t command) {
    // A plain view has no loop of its own, so the request goes to the current modal view. The
    // check against this stops a plain top view from calling itself forever.
    View* top = TopView();
    if (top && top != this) top->EndModal(command);
}

void View::ClearEvent(Event& event) {
    event.what = evNothing;
    // Message reads the handler from infoPtr after the event comes back cleared.
    event.infoPtr = this;
}

void View::PutEvent(const Event& event) {
    if (Application* app = App()) app->PutEvent(event);
}

bool View::GetEvent(Event& event) {
    Application* app = App();
    // A view outside an application tree reports no event and closed input.
    if (!app) {
        event.what = evNothing;
        return false;
    }
    return app->GetEvent(event);
}

bool View::MouseEvent(Event& event, uint16_t mask) {
    // Events outside the mask are consumed and dropped. A release always ends the wait, even when
    // evMouseUp is not in the mask.
    do {
        if (!GetEvent(event)) return false;
    } while (!(event.what & (mask | evMouseUp)));
    // The caller keeps looping on moves and stops on the release, which is left in event.
    return event.what != evMouseUp;
}

Application* View::App() const {
    // Walks to the root and returns it only if the root is the Application; a detached subtree
    // gives nullptr.
    const View* v = this;
    while (v->owner_) v = v->owner_;
    return dynamic_cast<Application*>(const_cast<View*>(v));
}

View* View::TopView() const {
    Application* app = App();
    return app ? app->TopView() : nullptr;
}

uint8_t View::Attr(Role role) const {
    PaletteKind kind = PaletteKind::Blue;
    // The nearest view up the chain that names a palette decides, and Blue is used when none does.
    for (const View* v = this; v; v = v->owner_)
        if (v->OwnPalette(kind)) break;
    return PaletteAttr(kind, role);
}

void View::DrawTo(ScreenBuffer& screen, Point origin, Rect clip) {
    Rect abs(origin, origin + Size());
    // Clip and bounds are in screen coordinates; a view wholly outside the clip is not drawn.
    Rect c = clip.Intersect(abs);
    if (c.Empty()) return;
    Canvas canvas(screen, origin, Size(), c);
    Draw(canvas);
}

// ---- Group ----

Group::Group(const Rect& bounds) : View(bounds) {}

Group::~Group() {
    // Cleared first so current_ never points at a child that is already gone.
    current_ = nullptr;
    // Front to back, so that views inserted later go first.
    while (!children_.empty()) {
        Child c = std::move(children_.back());
        children_.pop_back();
        // The owner link is cut before c leaves scope, so an owned child is destroyed without a
        // parent, and an unowned one survives.
        c.view->owner_ = nullptr;
    }
}

int Group::IndexOf(const View* view) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].view == view) return static_cast<int>(i);
    // Linear search in back-to-front order; -1 means not a child.
    return -1;
}

View* Group::InsertView(std::unique_ptr<View> view) {
    // A null view is ignored and nullptr is returned.
    if (!view) return nullptr;
    View* p = view.get();
    children_.push_back({p, std::move(view)});
    p->owner_ = this;
    if (p->options & ofCentered) {
        Rect r = p->bounds_;
        // Centering uses the group's size at insert time. Example: group width 80 and view width
        // 40 give x = 20.
        int x = (p->options & ofCenterX) ? (Size().x - r.Width()) / 2 : r.a.x;
        int y = (p->options & ofCenterY) ? (Size().y - r.Height()) / 2 : r.a.y;
        r.Move(x - r.a.x, y - r.a.y);
        p->bounds_ = r;
    }
    // A view joining an active group becomes active too.
    if (GetState(sfActive)) p->SetState(sfActive, true);
    // SetCurrent deselects the previous current view, so the newest visible selectable child wins.
    if ((p->options & ofSelectable) && p->GetState(sfVisible)) SetCurrent(p);
    return p;
}

// Unlike InsertView, this neither activates the view nor makes it current; ExecView does both
// itself after calling it.
void Group::InsertUnowned(View& view) {
    children_.push_back({&view, nullptr});
    view.owner_ = this;
    if (view.options & ofCentered) {
        Rect r = view.bounds_;
        int x = (view.options & ofCenterX) ? (Size().x - r.Width()) / 2 : r.a.x;
        int y = (view.options & ofCenterY) ? (Size().y - r.Height()) / 2 : r.a.y;
        r.Move(x - r.a.x, y - r.a.y);
        view.bounds_ = r;
    }
}

std::unique_ptr<View> Group::Remove(View* view) {
    int i = IndexOf(view);
    if (i < 0) return nullptr;
    bool wasCurrent = current_ == view;
    // The outgoing current view is deselected and unfocused while it still has its owner.
    if (wasCurrent) SetCurrent(nullptr);
    // Empty for a view added through InsertUnowned, so the caller keeps ownership of that one.
    std::unique_ptr<View> owned = std::move(children_[i].owned);
    children_.erase(children_.begin() + i);
    view->owner_ = nullptr;
    if (view->GetState(sfActive)) view->SetState(sfActive, false);
    if (wasCurrent) {
        // The new current view is the front-most visible, enabled, selectable child, or none.
        for (size_t k = children_.size(); k-- > 0;) {
            View* v = children_[k].view;
            if ((v->options & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
                SetCurrent(v);
                break;
            }
        }
    }
    return owned;
}

void Group::SetCurrent(View* view) {
    if (current_ == view) return;
    View* old = current_;
    // current_ is null while the old view is deselected, so nothing run from its SetState still
    // finds it current.
    current_ = nullptr;
    if (old) {
        if (old->GetState(sfFocused)) old->SetState(sfFocused, false);
        old->SetState(sfSelected, false);
    }
    current_ = view;
    if (view) {
        view->SetState(sfSelected, true);
        // Focus is handed down only when this group is itself on the focus chain.
        if (GetState(sfFocused)) view->SetState(sfFocused, true);
    }
}

void Group::SelectNext(bool forwards) {
    int n = static_cast<int>(children_.size());
    if (n == 0) return;
    // With no current view, forwards starts at n-1, so the first step wraps to 0, and backwards
    // starts at 0, so the first step wraps to n-1.
    int start = current_ ? IndexOf(current_) : (forwards ? n - 1 : 0);
    int i = start;
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the index non-negative when stepping back from 0. Example: n = 3 and
        // current at 1 going forwards tries 2, 0 and then 1 itself, so a lone candidate keeps the
        // focus unchanged.
        i = (i + (forwards ? 1 : -1) + n) % n;
        View* v = children_[i].view;
        if ((v->options & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
            if (v != current_) SetCurrent(v);
            return;
        }
    }
}

View* Group::FirstThat(const std::function<bool(View*)>& test) const {
    for (const Child& c : children_)
        if (test(c.view)) return c.view;
    return nullptr;
}

View* Group::ChildAt(Point local) const {
    // Walks from the end of the vector, so overlapping children resolve to the one drawn on top.
    for (size_t k = children_.size(); k-- > 0;) {
        View* v = children_[k].view;
        if (v->GetState(sfVisible) && v->Bounds().Contains(local)) return v;
    }
    return nullptr;
}

void Group::MoveToFront(View* view) {
    int i = IndexOf(view);
    // An absent child, or one already at the end, stays put.
    if (i < 0 || i == static_cast<int>(children_.size()) - 1) return;
    Child c = std::move(children_[i]);
    children_.erase(children_.begin() + i);
    children_.push_back(std::move(c));
}

void Group::MoveToBack(View* view) {
    int i = IndexOf(view);
    // Index 0 is already at the back, and -1 is not a child.
    if (i <= 0) return;
    Child c = std::move(children_[i]);
    children_.erase(children_.begin() + i);
    children_.insert(children_.begin(), std::move(c));
}

uint16_t Group::ExecView(View& view) {
    Application* app = App();
    // A view owned by a different group cannot be run here, and neither can any view without an
    // application.
    if (!app || (view.owner_ && view.owner_ != this)) return cmCancel;
    View* saveCurrent = current_;
    View* saveTop = app->TopView();
    bool inserted = false;
    if (!view.owner_) {
        InsertUnowned(view);
        inserted = true;
    }
    // A box placed for a larger screen comes back inside, keeping its size;
    // one larger than this group shows from its top-left corner.
    const Rect b = view.Bounds();
    const Point room = Size();
    // Example: group 80 wide with a box at x 70 and width 20 moves it to 60; a box 100 wide gives
    // min(70, -20), which max raises to 0.
    const int x = std::max(0, std::min(b.a.x, room.x - b.Width()));
    const int y = std::max(0, std::min(b.a.y, room.y - b.Height()));
    if (x != b.a.x || y != b.a.y) view.MoveTo(x, y);
    if (GetState(sfActive)) view.SetState(sfActive, true);
    view.SetState(sfModal, true);
    // Select does nothing for a view that is not selectable, so the next line makes it current
    // anyway.
    view.Select();
    if (current_ != &view) SetCurrent(&view);
    // Makes this view the one TopView reports, so EndModal requests and the status line in Execute
    // reach it.
    app->SetTopView(&view);
    // Undone however the run ends, an exception included, so that no group
    // keeps a view its caller is about to destroy.
    struct Restore {
        Group& group;
        View& view;
        Application& app;
        View* saveTop;
        View* saveCurrent;
        bool inserted;
        ~Restore() {
            // Undoes in reverse: the previous top view first, then the modal flag, then the
            // temporary insertion. The earlier current view comes back only if it is still a
            // child.
            app.SetTopView(saveTop);
            view.SetState(sfModal, false);
            if (inserted) group.Remove(&view);
            if (saveCurrent && saveCurrent != &view && group.Contains(saveCurrent))
                group.SetCurrent(saveCurrent);
        }
    } restore{*this, view, *app, saveTop, saveCurrent, inserted};
    // Restore's destructor runs after Execute returns, so the returned command is read first.
    return view.Execute();
}

uint16_t Group::Execute() {
    Application* app = App();
    if (!app) return cmCancel;
    do {
        // Reset on every pass, so a command Valid refused starts the loop again.
        endState_ = 0;
        do {
            Event e;
            GetEvent(e);
            if (e.what != evNothing) HandleEvent(e);
            // A key still unhandled in a modal view other than the application goes to the status
            // line. If that turns it into a command, the command is dispatched once more.
            if (e.what == evKeyDown && this != app && app->TopView() == this) {
                app->OfferStatusLine(e);
                if (e.what == evCommand) HandleEvent(e);
            }
            // A character no view took that a terminal may have sent for an
            // Alt key (KeyEvent::altOf) comes round again as that Alt key.
            if (e.what == evKeyDown && e.key.altOf != 0)
                app->PutEvent(Event::FromKey(AltChar(static_cast<char>(e.key.altOf))));
            // Called once per pass, whether or not the event was handled.
            app->EventDone();
        } while (endState_ == 0);
    } while (!Valid(endState_) && !app->InputClosed());
    return endState_;
}

void Group::EndModal(uint16_t command) {
    // Only a modal group has a loop to end; a non-modal one passes the request to the current top
    // view.
    if (GetState(sfModal))
        endState_ = command;
    else
        View::EndModal(command);
}

void Group::Deliver(View* view, Event& event) {
    // Stops once a handler has cleared the event, and skips snapshot entries that an earlier
    // handler removed from the group.
    if (event.what == evNothing || !view || !Contains(view)) return;
    // A disabled view still receives broadcasts, but no input or commands.
    if (view->GetState(sfDisabled) && (event.what & (evMouse | evKeyboard | evCommand))) return;
    if (!(view->eventMask & event.what)) return;
    view->HandleEvent(event);
}

void Group::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evNothing) return;
    // Handlers may insert, remove or reorder children, so delivery walks a copy of the list taken
    // before dispatch.
    std::vector<View*> snapshot;
    snapshot.reserve(children_.size());
    for (const Child& c : children_) snapshot.push_back(c.view);

    if (event.what & (evKeyboard | evCommand)) {
        // phase_ lets a child ask through CurrentPhase which pass is delivering the event.
        phase_ = Phase::PreProcess;
        for (View* v : snapshot)
            if (v->options & ofPreProcess) Deliver(v, event);
        phase_ = Phase::Focused;
        Deliver(current_, event);
        phase_ = Phase::PostProcess;
        for (View* v : snapshot)
            if (v->options & ofPostProcess) Deliver(v, event);
        phase_ = Phase::Focused;
    } else if (event.what & evBroadcast) {
        phase_ = Phase::Focused;
        for (View* v : snapshot) Deliver(v, event);
    } else if (event.what & evMouse) {
        phase_ = Phase::Focused;
        // The pointer is converted into this group's coordinates, the same space as the children's
        // bounds.
        Deliver(ChildAt(MakeLocal(event.mouse.where)), event);
    }
}

void Group::SetState(uint16_t mask, bool enable) {
    View::SetState(mask, enable);
    if (mask & (sfActive | sfDragging)) {
        // Active and dragging apply to every child; any other bits in the mask are left out.
        for (Child& c : children_) c.view->SetState(mask & (sfActive | sfDragging), enable);
    }
    // Focus travels only along the current-view chain.
    if ((mask & sfFocused) && current_) current_->SetState(sfFocused, enable);
}

void Group::ChangeBounds(const Rect& bounds) {
    Point old = Size();
    // Example: a group growing from 80 to 100 wide gives delta.x = 20, and a child with only
    // gfGrowHiX becomes 20 columns wider.
    Point delta{bounds.Width() - old.x, bounds.Height() - old.y};
    View::ChangeBounds(bounds);
    // A pure move leaves children alone, because their bounds are relative to this group.
    if (delta == Point{0, 0}) return;
    for (Child& c : children_) {
        Rect r = c.view->CalcBounds(delta, old);
        if (r != c.view->Bounds()) c.view->ChangeBounds(r);
    }
}

uint16_t Group::GetHelpCtx() const {
    uint16_t h = current_ ? current_->GetHelpCtx() : hcNoContext;
    // The deepest current view with a context decides; otherwise this group's own helpCtx does.
    return h != hcNoContext ? h : View::GetHelpCtx();
}

bool Group::Valid(uint16_t command) {
    for (Child& c : children_)
        if (!c.view->Valid(command)) return false;
    return true;
}

void Group::DrawTo(ScreenBuffer& screen, Point origin, Rect clip) {
    Rect abs(origin, origin + Size());
    Rect c = clip.Intersect(abs);
    if (c.Empty()) return;
    Canvas canvas(screen, origin, Size(), c);
    Draw(canvas);
    // Each child gets the group's visible area c as its clip, so children never draw outside their
    // owner.
    for (Child& ch : children_) {
        View* v = ch.view;
        if (!v->GetState(sfVisible)) continue;
        Point o = origin + v->Origin();
        v->DrawTo(screen, o, c);
        if (v->GetState(sfShadow)) {
            // The shadow darkens what lies behind: two columns to the right,
            // one row below.
            Point s = v->Size();
            // In group coordinates, rows 1..h below the top take columns w and w+1, and the last
            // row also takes columns 2..w-1. Example: a 10x4 child at (5,2) shades columns 15-16
            // on rows 3-5 and columns 7-16 on row 6. Children drawn later paint over this shadow.
            for (int y = 1; y <= s.y; ++y)
                for (int x = (y == s.y ? 2 : s.x); x < s.x + 2; ++x)
                    canvas.SetAttr(v->Origin().x + x, v->Origin().y + y, kShadowAttr);
        }
    }
}

// ---- helpers ----

View* Message(View* receiver, uint16_t what, uint16_t command, void* infoPtr, intptr_t infoWord) {
    if (!receiver) return nullptr;
    Event e;
    e.what = what;
    e.command = command;
    e.infoPtr = infoPtr;
    e.infoWord = infoWord;
    receiver->HandleEvent(e);
    // A handler that clears the event leaves itself in infoPtr through ClearEvent; any other
    // outcome, including an event still pending, gives nullptr.
    return e.what == evNothing ? static_cast<View*>(e.infoPtr) : nullptr;
}

bool IsAltLetter(const Event& e, uint8_t letter) {
    // A letter of 0 never matches; case is ignored, and the modifiers must be exactly Alt.
    return letter && e.what == evKeyDown && e.key.key == Key::Char && e.key.mods == kmAlt &&
           ascii::Upper(e.key.ch) == ascii::Upper(letter);
}

bool IsPlainLetter(const Event& e, uint8_t letter) {
    // Shift is allowed here, while Alt and Ctrl are not.
    return letter && e.what == evKeyDown && e.key.key == Key::Char &&
           (e.key.mods & (kmAlt | kmCtrl)) == 0 && ascii::Upper(e.key.ch) == ascii::Upper(letter);
}

bool IsKey(const Event& e, Key key, uint8_t mods) {
    // Modifiers must match exactly, so Shift+Tab does not pass IsKey(e, Key::Tab).
    return e.what == evKeyDown && e.key.key == key && e.key.mods == mods;
}

}  // namespace ui
