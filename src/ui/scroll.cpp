/*
 * ScrollBar keeps a value clamped into [min, max] and broadcasts cmScrollBarChanged to its owner
 * whenever that value changes. Scroller and ListViewer listen for that broadcast from their own
 * bars. Scroller copies bar values into its scroll position, and ListViewer moves its focused item
 * to the bar's value. In the other direction, scrolling or focusing sets the bars' values, so the
 * position and the bar stay equal whichever side moves first. ListBox only supplies the texts.
 */
#include "ui/scroll.h"

#include <algorithm>

namespace ui {

// ---- ScrollBar ----

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
    eventMask |= evMouseWheel;
}

// max is raised to min before value is clamped: SetParams(50, 0, 20, …) leaves value 20. Only a
// change of value broadcasts, not a change of range or steps.
void ScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
    max = std::max(max, min);
    value = std::clamp(value, min, max);
    bool changed = value != value_;
    value_ = value;
    min_ = min;
    max_ = max;
    pgStep_ = pgStep;
    arStep_ = arStep;
    if (changed) ScrollDraw();
}

void ScrollBar::ScrollDraw() {
    Message(Owner(), evBroadcast, cmScrollBarChanged, this);
}

// The track is rows 1 to h-2, and the value maps onto it with rounding. With h=12 (track 10),
// range 0..90 and value 45: (45*9+45)/90 = 5, so row 6. Value 90 gives row 10.
int ScrollBar::ThumbPos() const {
    int track = Size().y - 2;  // rows between the arrows
    if (track <= 0) return 0;
    if (max_ <= min_) return 1;
    long span = max_ - min_;
    return 1 + static_cast<int>(((value_ - min_) * static_cast<long>(track - 1) + span / 2) / span);
}

// The thumb is drawn only when there is a row between the two end rows.
void ScrollBar::Draw(Canvas& c) {
    int h = Size().y;
    uint8_t page = Attr(Role::ScrollBarPage);
    uint8_t ctl = Attr(Role::ScrollBarControls);
    c.Fill(Extent(), 0xB1, page);
    if (h >= 1) c.Put(0, 0, 0x1E, ctl);
    if (h >= 2) c.Put(0, h - 1, 0x1F, ctl);
    if (h >= 3) c.Put(0, ThumbPos(), 0xFE, ctl);
}

void ScrollBar::HandleEvent(Event& event) {
    View::HandleEvent(event);
    int h = Size().y;
    switch (event.what) {
        case evMouseWheel:
            // Each wheel unit moves three arrow steps, in the wheel's sign.
            SetValue(value_ + event.mouse.wheel * 3 * arStep_);
            ClearEvent(event);
            break;
        // The end rows step by arrowStep, rows above or below the thumb by pgStep, and a press on
        // the thumb starts a drag.
        case evMouseDown: {
            int y = MakeLocal(event.mouse.where).y;
            int thumb = ThumbPos();
            if (y == 0) {
                SetValue(value_ - arStep_);
            } else if (y == h - 1) {
                SetValue(value_ + arStep_);
            } else if (y < thumb) {
                SetValue(value_ - pgStep_);
            } else if (y > thumb) {
                SetValue(value_ + pgStep_);
            } else {
                // Dragging the thumb: the value follows the row under the mouse.
                Event e = event;
                // Mouse moves are followed until MouseEvent returns false. The row, clamped into
                // the track, maps back with rounding: with track 10 and range 0..90, row 6 gives
                // (5*90+4)/9 = 50. A track of one row cannot move the value.
                int track = h - 2;
                while (MouseEvent(e, evMouseMove)) {
                    int row = std::clamp(MakeLocal(e.mouse.where).y, 1, track);
                    if (track > 1)
                        SetValue(min_ +
                                 ((row - 1) * (max_ - min_) + (track - 1) / 2) / (track - 1));
                }
            }
            ClearEvent(event);
            break;
        }
        case evKeyDown: {
            // ctrl needs kmCtrl alone. Each control letter is taken both as its raw control byte
            // and as the letter with kmCtrl.
            if (!GetState(sfVisible)) break;
            const KeyEvent& k = event.key;
            int v = value_;
            bool ctrl = k.mods == kmCtrl;
            if (k.mods == 0 && k.key == Key::Up)
                v -= arStep_;
            else if (k.mods == 0 && k.key == Key::Down)
                v += arStep_;
            else if (k.mods == 0 && k.key == Key::PgUp)
                v -= pgStep_;
            else if (k.mods == 0 && k.key == Key::PgDn)
                v += pgStep_;
            else if (ctrl && k.key == Key::PgUp)
                v = min_;
            else if (ctrl && k.key == Key::PgDn)
                v = max_;
            // The WordStar control keys, as they arrive from a terminal.
            else if (k.key == Key::Char && (k.ch == 0x05 || (ctrl && k.ch == 'e')))
                v -= arStep_;
            else if (k.key == Key::Char && (k.ch == 0x18 || (ctrl && k.ch == 'x')))
                v += arStep_;
            else if (k.key == Key::Char && (k.ch == 0x12 || (ctrl && k.ch == 'r')))
                v -= pgStep_;
            else if (k.key == Key::Char && (k.ch == 0x03 || (ctrl && k.ch == 'c')))
                v += pgStep_;
            else
                break;
            // SetValue clamps, so overshooting steps stop at min or max. The key is used up even
            // when the value is already at a limit.
            SetValue(v);
            ClearEvent(event);
            break;
        }
        default:
            break;
    }
}

// ---- Scroller ----

Scroller::Scroller(const Rect& bounds, ScrollBar* hBar, ScrollBar* vBar)
    : View(bounds), hBar_(hBar), vBar_(vBar) {
    options |= ofSelectable;
    eventMask |= evMouseWheel;
}

// A bar's max is the limit less the view's size (at least 0), and its page step is the size less
// one (at least 1): a limit of 100 rows in a 20-row view gives 0..80, page 19. ScrollDraw then
// reads back the clamped values.
void Scroller::SetBars() {
    Point s = Size();
    if (hBar_) hBar_->SetParams(delta_.x, 0, std::max(limit_.x - s.x, 0), std::max(s.x - 1, 1), 1);
    if (vBar_) vBar_->SetParams(delta_.y, 0, std::max(limit_.y - s.y, 0), std::max(s.y - 1, 1), 1);
    ScrollDraw();
}

// delta is clamped here as well, so an axis without a bar also stays within the new limit.
void Scroller::SetLimit(int x, int y) {
    limit_ = {x, y};
    Point s = Size();
    delta_.x = std::clamp(delta_.x, 0, std::max(limit_.x - s.x, 0));
    delta_.y = std::clamp(delta_.y, 0, std::max(limit_.y - s.y, 0));
    SetBars();
}

// With a bar, the position reaches delta through the bar's value, which ScrollDraw reads; an axis
// without a bar is written directly.
void Scroller::ScrollTo(int x, int y) {
    Point s = Size();
    x = std::clamp(x, 0, std::max(limit_.x - s.x, 0));
    y = std::clamp(y, 0, std::max(limit_.y - s.y, 0));
    if (hBar_) hBar_->SetValue(x);
    if (vBar_) vBar_->SetValue(y);
    if (!hBar_) delta_.x = x;
    if (!vBar_) delta_.y = y;
    ScrollDraw();
}

// An axis without a bar keeps its delta.
void Scroller::ScrollDraw() {
    if (hBar_) delta_.x = hBar_->Value();
    if (vBar_) delta_.y = vBar_->Value();
}

// A new size changes the largest position, so the limit is applied again to clamp delta and reset
// the bars.
void Scroller::ChangeBounds(const Rect& bounds) {
    View::ChangeBounds(bounds);
    SetLimit(limit_.x, limit_.y);
}

// The null check stops a missing bar from matching a broadcast whose infoPtr is null. The wheel
// scrolls three rows per unit, vertically only.
void Scroller::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evBroadcast && event.command == cmScrollBarChanged &&
        (event.infoPtr == hBar_ || event.infoPtr == vBar_) && event.infoPtr) {
        ScrollDraw();
    } else if (event.what == evMouseWheel) {
        ScrollTo(delta_.x, delta_.y + event.mouse.wheel * 3);
        ClearEvent(event);
    }
}

// ---- ListViewer ----

ListViewer::ListViewer(const Rect& bounds, ScrollBar* vBar) : View(bounds), vBar_(vBar) {
    options |= ofSelectable | ofFirstClick;
    eventMask |= evMouseWheel;
}

// The bar runs 0..range-1 with a page of height-1. The focused item is clamped into the new range,
// and an empty range resets focus and top to 0.
void ListViewer::SetRange(int range) {
    range_ = std::max(range, 0);
    if (vBar_)
        vBar_->SetParams(vBar_->Value(), 0, std::max(range_ - 1, 0), std::max(Size().y - 1, 1), 1);
    FocusItemNum(std::min(focused_, std::max(range_ - 1, 0)));
}

std::string ListViewer::GetText(int, int) const {
    return {};
}

// The page moves only as far as needed: height 10, top 0, focusing item 15 sets top 6. No clamping
// is done here; FocusItemNum clamps. focused_ is set before the bar, so the bar's echoing
// broadcast finds them equal and is ignored.
void ListViewer::FocusItem(int item) {
    focused_ = item;
    int h = std::max(Size().y, 1);
    if (item < topItem_)
        topItem_ = item;
    else if (item >= topItem_ + h)
        topItem_ = item - h + 1;
    topItem_ = std::max(topItem_, 0);
    if (vBar_) vBar_->SetValue(item);
}

void ListViewer::FocusItemNum(int item) {
    if (range_ == 0) {
        focused_ = topItem_ = 0;
        return;
    }
    FocusItem(std::clamp(item, 0, range_ - 1));
}

void ListViewer::SelectItem(int) {
    Message(Owner(), evBroadcast, cmListItemSelected, this);
}

void ListViewer::ChangeBounds(const Rect& bounds) {
    View::ChangeBounds(bounds);
    SetRange(range_);
}

// The focused item takes ListFocused only while the view has focus; otherwise IsSelected items
// take ListSelected. Rows past the range are blanked in ListNormal, and text starts at column 1.
void ListViewer::Draw(Canvas& c) {
    uint8_t norm = Attr(Role::ListNormal);
    uint8_t focus = Attr(Role::ListFocused);
    uint8_t sel = Attr(Role::ListSelected);
    bool active = GetState(sfFocused);
    for (int row = 0; row < c.Height(); ++row) {
        int item = topItem_ + row;
        uint8_t attr = norm;
        if (item < range_) {
            if (item == focused_ && active)
                attr = focus;
            else if (IsSelected(item))
                attr = sel;
        }
        c.Fill(Rect(0, row, c.Width(), row + 1), ' ', attr);
        if (item < range_) c.Text(1, row, GetText(item, 255), attr, c.Width() - 1);
    }
    SetCursor(1, focused_ - topItem_);
}

// Clicks below the last item are used up without moving focus.
void ListViewer::HandleEvent(Event& event) {
    View::HandleEvent(event);
    int h = std::max(Size().y, 1);
    switch (event.what) {
        case evMouseDown: {
            int item = topItem_ + MakeLocal(event.mouse.where).y;
            if (item < range_) {
                FocusItemNum(item);
                if (event.mouse.doubleClick) SelectItem(focused_);
            }
            ClearEvent(event);
            break;
        }
        case evMouseWheel:
            FocusItemNum(focused_ + event.mouse.wheel * 3);
            ClearEvent(event);
            break;
        case evKeyDown: {
            if (!GetState(sfFocused)) break;
            const KeyEvent& k = event.key;
            int item = focused_;
            if (k.mods == 0 && k.key == Key::Up)
                --item;
            else if (k.mods == 0 && k.key == Key::Down)
                ++item;
            else if (k.mods == 0 && k.key == Key::PgUp)
                item -= h - 1;
            else if (k.mods == 0 && k.key == Key::PgDn)
                item += h - 1;
            else if (k.mods == 0 && k.key == Key::Home)
                item = 0;
            else if (k.mods == 0 && k.key == Key::End)
                item = range_ - 1;
            else if (k.mods == kmCtrl && k.key == Key::PgUp)
                item = 0;
            else if (k.mods == kmCtrl && k.key == Key::PgDn)
                item = range_ - 1;
            else if (k.key == Key::Char && k.ch == ' ' && k.mods == 0) {
                // An empty list has focused 0 and range 0, so nothing is selected.
                if (focused_ < range_) SelectItem(focused_);
                ClearEvent(event);
                break;
            } else {
                break;
            }
            FocusItemNum(item);
            ClearEvent(event);
            break;
        }
        // The inequality ignores the echo of FocusItem's own SetValue; a bar moved by dragging or
        // keys moves the focus.
        case evBroadcast:
            if (event.command == cmScrollBarChanged && vBar_ && event.infoPtr == vBar_ &&
                vBar_->Value() != focused_)
                FocusItemNum(vBar_->Value());
            break;
        default:
            break;
    }
}

// ---- ListBox ----

ListBox::ListBox(const Rect& bounds, ScrollBar* vBar) : ListViewer(bounds, vBar) {}

// SetRange re-clamps the focus to the new item count.
void ListBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    SetRange(static_cast<int>(items_.size()));
}

// maxLen is not used here; an index outside the items gives an empty text.
std::string ListBox::GetText(int item, int) const {
    return item >= 0 && item < static_cast<int>(items_.size()) ? items_[item] : std::string();
}

}  // namespace ui
