/*
 * Implements the dialog controls: each draws itself on a Canvas with colours taken from its roles
 * and reacts to mouse and key events. Key handling depends on the owner's current phase.
 * Alt-letters act in any phase. A plain hot letter acts only when the control is focused or the
 * owner is in its post-process phase. Label and Cluster ask for both the pre- and post-process
 * passes so they see keys around the focused view. A Button never acts directly: Press queues its
 * command with PutEvent. InputLine runs Adjust after each change to keep its cursor and scroll
 * position consistent.
 */
#include "ui/controls.h"

#include <algorithm>

#include "ui/app.h"

namespace ui {

// ---- StaticText ----

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

void StaticText::Draw(Canvas& c) {
    uint8_t attr = Attr(Role::StaticText);
    c.Fill(Extent(), ' ', attr);
    c.Text(0, 0, text_, attr, c.Width());
}

// ---- Label ----

Label::Label(const Rect& bounds, std::string text, View* link)
    : StaticText(bounds, std::move(text)), link_(link) {
    // Both passes let the Alt-letter work before the focused view sees the key, and the plain
    // letter work after it, when the focused view left it.
    options |= ofPreProcess | ofPostProcess;
}

void Label::Draw(Canvas& c) {
    // The label is shown lit while its linked control holds the focus.
    bool lit = link_ && link_->GetState(sfFocused);
    uint8_t attr = Attr(lit ? Role::LabelSelected : Role::LabelNormal);
    c.Fill(Extent(), ' ', attr);
    // The text starts at column 1, leaving the first column blank, so the width is one less.
    c.HotText(1, 0, Text(), attr, Attr(Role::LabelShortcut), c.Width() - 1);
}

void Label::HandleEvent(Event& event) {
    StaticText::HandleEvent(event);
    // The base handler may already have cleared the event; without a link there is nothing to
    // focus.
    if (!link_ || event.what == evNothing) return;
    uint8_t hot = HotLetter(Text());
    bool hit = false;
    if (event.what == evMouseDown) {
        hit = true;
    } else if (event.what == evKeyDown && Owner()) {
        // A plain letter counts only in the post-process pass, so a focused view that takes
        // letters, such as an InputLine, gets it first.
        hit = IsAltLetter(event, hot) ||
              (Owner()->CurrentPhase() == Phase::PostProcess && IsPlainLetter(event, hot));
    }
    // Only a selectable, enabled control is focused; otherwise the event travels on.
    if (hit && (link_->options & ofSelectable) && !link_->GetState(sfDisabled)) {
        link_->Focus();
        ClearEvent(event);
    }
}

// ---- Button ----

Button::Button(const Rect& bounds, std::string title, uint16_t command, uint8_t flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags) {
    options |= ofSelectable | ofFirstClick | ofPostProcess;
    // Adds mouse-up to the accepted events; HandleEvent checks for the release after tracking the
    // mouse.
    eventMask |= evMouseUp;
}

void Button::Press() {
    PutEvent(Event::Command(command_, this));
}

bool Button::ShowsDefault() const {
    if (GetState(sfFocused)) return true;
    if (!IsDefault()) return false;
    // The focused button stands in for the default one while it has the focus.
    View* cur = Owner() ? Owner()->Current() : nullptr;
    // Example: OK is the default and the user focuses Cancel, so OK stops looking like the
    // default; with the focus in an InputLine, which is not a Button, OK keeps the look.
    return !(cur && cur != this && dynamic_cast<Button*>(cur) && cur->GetState(sfFocused));
}

void Button::Draw(Canvas& c) {
    Point s = Size();
    uint8_t face = GetState(sfDisabled)  ? Attr(Role::ButtonDisabled)
                   : GetState(sfFocused) ? Attr(Role::ButtonSelected)
                   : ShowsDefault()      ? Attr(Role::ButtonDefault)
                                         : Attr(Role::ButtonNormal);
    uint8_t shadow = Attr(Role::ButtonShadow);
    uint8_t back = Attr(Role::FramePassive);
    int faceW = std::max(s.x - 1, 0);
    // The face leaves the last column and row for the shadow but keeps at least one row. A 10x2
    // button gets a 9x1 face with the title on row 0.
    int faceH = std::max(s.y - 1, 1);
    c.Fill(Rect(0, 0, faceW, faceH), ' ', face);
    int len = HotTextWidth(title_);
    // Centres the title: width 4 in a face of 9 starts at x = 2.
    int x = std::max((faceW - len) / 2, 0);
    c.HotText(x, (faceH - 1) / 2, title_, face, Attr(Role::ButtonShortcut), faceW);
    // In monochrome the default can't be shown by colour, so marker glyphs go at both ends of the
    // face.
    if (App() && App()->Monochrome() && ShowsDefault() && faceW >= 2) {
        c.Put(0, 0, 0x10, face);
        c.Put(faceW - 1, 0, 0x11, face);
    }
    // The shadow column on the right; its top cell uses a different glyph from the cells below.
    for (int y = 0; y < faceH; ++y) c.Put(s.x - 1, y, y == 0 ? 0xDC : 0xDB, shadow);
    // The bottom row keeps its first cell in the background colour and shadows the rest,
    // offsetting the shadow one column right.
    if (s.y >= 2) {
        c.Put(0, s.y - 1, ' ', back);
        c.Fill(Rect(1, s.y - 1, s.x, s.y), 0xDF, shadow);
    }
}

void Button::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evNothing || GetState(sfDisabled)) return;
    uint8_t hot = HotLetter(title_);
    switch (event.what) {
        case evMouseDown: {
            Event e = event;
            // Tracks the mouse until something other than a move arrives; the button is pressed
            // only when the release falls inside it.
            while (MouseEvent(e, evMouseMove)) {
            }
            if (e.what == evMouseUp && MouseInView(e.mouse.where)) Press();
            ClearEvent(event);
            break;
        }
        case evKeyDown: {
            bool focused = GetState(sfFocused);
            bool post = Owner() && Owner()->CurrentPhase() == Phase::PostProcess;
            // Enter and Space press only the focused button, and only in the focused pass, so they
            // don't also reach it in the post-process pass.
            if (IsAltLetter(event, hot) || (post && IsPlainLetter(event, hot)) ||
                (focused && Owner()->CurrentPhase() == Phase::Focused &&
                 (IsKey(event, Key::Enter) || IsPlainLetter(event, ' ')))) {
                Press();
                ClearEvent(event);
            }
            break;
        }
        case evBroadcast:
            if (event.command == cmDefault && ShowsDefault()) {
                Press();
                ClearEvent(event);
            }
            break;
        default:
            break;
    }
}

// ---- InputLine ----

InputLine::InputLine(const Rect& bounds, int maxLen) : View(bounds), maxLen_(std::max(maxLen, 0)) {
    options |= ofSelectable | ofFirstClick;
    SetState(sfCursorVis, true);
}

void InputLine::SetText(std::string text) {
    // Text over maxLen is cut. The cursor goes to the end and the text counts as selected only
    // while the line is selected and non-empty.
    if (static_cast<int>(text.size()) > maxLen_) text.resize(maxLen_);
    text_ = std::move(text);
    curPos_ = static_cast<int>(text_.size());
    firstPos_ = 0;
    selected_ = GetState(sfSelected) && !text_.empty();
    Adjust();
}

void InputLine::SetState(uint16_t mask, bool enable) {
    View::SetState(mask, enable);
    // Gaining selection selects all the text and puts the cursor at its end; losing it drops the
    // selection. Both scroll back to the start.
    if (mask & sfSelected) {
        selected_ = enable && !text_.empty();
        if (enable) curPos_ = static_cast<int>(text_.size());
        firstPos_ = 0;
        Adjust();
    }
}

void InputLine::Adjust() {
    // Room leaves out the two arrow columns and is at least 1. Example: width 10 gives room 8;
    // curPos 12 with firstPos 0 moves firstPos to 5, so the cursor sits at column 8.
    int room = std::max(Size().x - 2, 1);
    curPos_ = std::clamp(curPos_, 0, static_cast<int>(text_.size()));
    if (curPos_ < firstPos_) firstPos_ = curPos_;
    if (curPos_ - firstPos_ >= room) firstPos_ = curPos_ - room + 1;
    firstPos_ = std::max(firstPos_, 0);
    SetCursor(curPos_ - firstPos_ + 1, 0);
}

void InputLine::DropSelection() {
    if (!selected_) return;
    text_.clear();
    curPos_ = firstPos_ = 0;
    selected_ = false;
}

void InputLine::Draw(Canvas& c) {
    Point s = Size();
    uint8_t attr = Attr(Role::InputNormal);
    uint8_t sel = Attr(Role::InputSelected);
    uint8_t arrow = Attr(Role::InputArrow);
    c.Fill(Extent(), ' ', attr);
    int room = std::max(s.x - 2, 0);
    // If firstPos_ is past the text, n is negative and nothing is drawn.
    int n = std::min(room, static_cast<int>(text_.size()) - firstPos_);
    for (int i = 0; i < n; ++i)
        c.Put(1 + i, 0, static_cast<uint8_t>(text_[firstPos_ + i]),
              selected_ && GetState(sfFocused) ? sel : attr);
    // The arrows mark text hidden to the left and right.
    if (firstPos_ > 0) c.Put(0, 0, 0x11, arrow);
    if (static_cast<int>(text_.size()) - firstPos_ > room) c.Put(s.x - 1, 0, 0x10, arrow);
}

void InputLine::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evMouseDown && GetState(sfSelected)) {
        // Column 0 is the arrow column, so the click's x minus 1 is the text offset; Adjust clamps
        // a click past the end.
        int x = MakeLocal(event.mouse.where).x;
        selected_ = false;
        curPos_ = firstPos_ + std::max(x - 1, 0);
        Adjust();
        ClearEvent(event);
        return;
    }
    if (event.what != evKeyDown || !GetState(sfFocused)) return;
    const KeyEvent& k = event.key;
    // Alt and Ctrl keys are left for other views.
    if (k.mods & (kmAlt | kmCtrl)) return;  // hot keys of other views
    int len = static_cast<int>(text_.size());
    switch (k.key) {
        case Key::Left:
            selected_ = false;
            if (curPos_ > 0) --curPos_;
            break;
        case Key::Right:
            selected_ = false;
            if (curPos_ < len) ++curPos_;
            break;
        case Key::Home:
            selected_ = false;
            curPos_ = 0;
            break;
        case Key::End:
            selected_ = false;
            curPos_ = len;
            break;
        case Key::Backspace:
            if (selected_) {
                DropSelection();
            } else if (curPos_ > 0) {
                text_.erase(--curPos_, 1);
                // Keep text on the field when the start scrolls back in.
                if (firstPos_ > 0) --firstPos_;
            }
            break;
        case Key::Del:
            if (selected_)
                DropSelection();
            else if (curPos_ < len)
                text_.erase(curPos_, 1);
            break;
        case Key::Ins:
            overwrite_ = !overwrite_;
            SetState(sfCursorIns, overwrite_);
            break;
        case Key::Char: {
            // Typing replaces a selection; len is re-read because DropSelection may have emptied
            // the text.
            DropSelection();
            len = static_cast<int>(text_.size());
            // Overwrite replaces only inside the text; at the end it inserts like normal mode.
            // Characters beyond maxLen_ are dropped but still consumed.
            if (overwrite_ && curPos_ < len) {
                text_[curPos_++] = static_cast<char>(k.ch);
            } else if (len < maxLen_) {
                text_.insert(text_.begin() + curPos_, static_cast<char>(k.ch));
                ++curPos_;
            }
            break;
        }
        default:
            // Keys the line doesn't use return uncleared, so they travel on.
            return;
    }
    Adjust();
    ClearEvent(event);
}

// ---- Cluster ----

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    SetState(sfCursorVis, true);
    // The cursor starts on the mark column of the first item.
    SetCursor(2, 0);
}

void Cluster::Draw(Canvas& c) {
    uint8_t norm = Attr(Role::ClusterNormal);
    uint8_t lit = Attr(Role::ClusterSelected);
    uint8_t hot = Attr(Role::ClusterShortcut);
    c.Fill(Extent(), ' ', norm);
    // Items below the canvas height are not drawn.
    for (int i = 0; i < Count() && i < c.Height(); ++i) {
        uint8_t attr = (i == sel_ && GetState(sfFocused)) ? lit : norm;
        c.Fill(Rect(0, i, c.Width(), i + 1), ' ', attr);
        c.Text(0, i, Icon(), attr, c.Width());
        if (Mark(i)) c.Put(2, i, MarkChar(), attr);
        c.HotText(5, i, items_[i], attr, hot, c.Width() - 5);
    }
    // Drawing moves the cursor to the focused item's mark.
    SetCursor(2, sel_);
}

void Cluster::HandleEvent(Event& event) {
    View::HandleEvent(event);
    // An empty cluster ignores every event, which also keeps the modulo below from dividing by
    // zero.
    if (event.what == evNothing || Count() == 0) return;
    if (event.what == evMouseDown) {
        int row = MakeLocal(event.mouse.where).y;
        // A click below the last item is still consumed but changes nothing.
        if (row >= 0 && row < Count()) {
            sel_ = row;
            Press(row);
        }
        ClearEvent(event);
        return;
    }
    if (event.what != evKeyDown || !Owner()) return;
    Phase phase = Owner()->CurrentPhase();
    bool focused = GetState(sfFocused);
    if (focused && phase == Phase::Focused) {
        if (IsKey(event, Key::Up) || IsKey(event, Key::Down)) {
            // Wraps around: with 3 items, Up from 0 gives (0 + 2) % 3 = 2.
            sel_ = (sel_ + (event.key.key == Key::Down ? 1 : Count() - 1)) % Count();
            MovedTo(sel_);
            ClearEvent(event);
            return;
        }
        if (IsPlainLetter(event, ' ')) {
            Press(sel_);
            ClearEvent(event);
            return;
        }
    }
    for (int i = 0; i < Count(); ++i) {
        uint8_t hot = HotLetter(items_[i]);
        // A plain hot letter counts when the cluster is focused or in the post-process pass; an
        // Alt-letter counts in any pass, and it focuses the cluster and presses the item.
        if (IsAltLetter(event, hot) ||
            ((focused || phase == Phase::PostProcess) && IsPlainLetter(event, hot))) {
            Focus();
            sel_ = i;
            Press(i);
            ClearEvent(event);
            return;
        }
    }
}

void RadioButtons::SetValue(int value) {
    // The value is clamped to the items; with no items it becomes 0.
    value_ = std::clamp(value, 0, std::max(Count() - 1, 0));
    sel_ = value_;
}

}  // namespace ui
