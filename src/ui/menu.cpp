/*
 * Builds menu entries, draws the menu bar and its pull-down box, runs the open menu's event loop,
 * and drives the status line. The bar's HandleEvent turns F10, cmMenu, Alt with a title letter, or
 * a click on a title into Run. Run selects a menu through SwitchTo, which has OpenBox insert a
 * MenuBox into the application, then reads events until its MenuSession is done and queues the
 * chosen command. MenuBox keeps references to the bar and to one of its menus, and reads the bar's
 * selected item while drawing. StatusLine picks the first definition covering a help context and
 * turns an item's key, or a click released on it, into that item's command.
 */
#include "ui/menu.h"

#include <algorithm>

#include "ui/app.h"

namespace ui {

MenuItem MenuItem::Item(std::string text, uint16_t command, KeyEvent hotKey, std::string keyHint,
                        uint16_t helpCtx) {
    MenuItem m;
    m.text = std::move(text);
    m.command = command;
    m.hotKey = hotKey;
    m.keyHint = std::move(keyHint);
    m.helpCtx = helpCtx;
    return m;
}

MenuItem MenuItem::Separator() {
    MenuItem m;
    m.separator = true;
    return m;
}

MenuItem MenuItem::Submenu(std::string text, std::vector<MenuItem> items, uint16_t helpCtx) {
    MenuItem m;
    m.text = std::move(text);
    m.items = std::move(items);
    m.helpCtx = helpCtx;
    return m;
}

// The pull-down box of one menu, shown in front of everything while the
// bar is in use.
class MenuBox : public View {
  public:
    MenuBox(const Rect& bounds, const MenuItem& menu, const MenuBar& bar)
        : View(bounds), menu_(menu), bar_(bar) {
        SetState(sfShadow, true);
    }

    // Width is the widest item text plus 4 for the borders and padding, plus the longest hint and
    // 3 more when any hint exists: names of 8 and the hint "Alt-X" give 8+5+3+4 = 20. Height is
    // one row per item plus two border rows. A box that would cross the right screen edge is moved
    // left, but never past column 0.
    static Rect Place(const MenuItem& menu, int x, int y, int screenWidth) {
        int nameW = 0, hintW = 0;
        for (const MenuItem& m : menu.items) {
            nameW = std::max(nameW, HotTextWidth(m.text));
            hintW = std::max(hintW, static_cast<int>(m.keyHint.size()));
        }
        int w = nameW + (hintW ? hintW + 3 : 0) + 4;
        int h = static_cast<int>(menu.items.size()) + 2;
        if (x + w > screenWidth) x = std::max(screenWidth - w, 0);
        return Rect(x, y, x + w, y + h);
    }

    // The item on a row of the box, or -1.
    int ItemAtRow(int row) const {
        // Row 0 is the top border, so item i sits on row i+1; border rows and separators give -1.
        int i = row - 1;
        if (i < 0 || i >= static_cast<int>(menu_.items.size()) || menu_.items[i].separator)
            return -1;
        return i;
    }

    void Draw(Canvas& c) override {
        Point s = Size();
        c.Fill(Extent(), ' ', kMenuNormal);
        // The frame is drawn edges first, then its four corners over the edges' ends.
        c.Fill(Rect(1, 0, s.x - 1, 1), 0xC4, kMenuNormal);
        c.Fill(Rect(1, s.y - 1, s.x - 1, s.y), 0xC4, kMenuNormal);
        c.Fill(Rect(0, 1, 1, s.y - 1), 0xB3, kMenuNormal);
        c.Fill(Rect(s.x - 1, 1, s.x, s.y - 1), 0xB3, kMenuNormal);
        c.Put(0, 0, 0xDA, kMenuNormal);
        c.Put(s.x - 1, 0, 0xBF, kMenuNormal);
        c.Put(0, s.y - 1, 0xC0, kMenuNormal);
        c.Put(s.x - 1, s.y - 1, 0xD9, kMenuNormal);
        for (size_t i = 0; i < menu_.items.size(); ++i) {
            const MenuItem& m = menu_.items[i];
            int y = static_cast<int>(i) + 1;
            if (m.separator) {
                // A separator row becomes a horizontal line joined to both side edges.
                c.Fill(Rect(1, y, s.x - 1, y + 1), 0xC4, kMenuNormal);
                c.Put(0, y, 0xC3, kMenuNormal);
                c.Put(s.x - 1, y, 0xB4, kMenuNormal);
                continue;
            }
            bool sel = static_cast<int>(i) == bar_.SelectedItem();
            uint8_t attr = sel ? kMenuSelected : kMenuNormal;
            uint8_t hot = sel ? kMenuSelectedShortcut : kMenuShortcut;
            c.Fill(Rect(1, y, s.x - 1, y + 1), ' ', attr);
            // The text is clipped to s.x - 4 columns, leaving the border and one blank on each
            // side.
            c.HotText(2, y, m.text, attr, hot, s.x - 4);
            if (!m.keyHint.empty())
                c.Text(s.x - 2 - static_cast<int>(m.keyHint.size()), y, m.keyHint, attr);
        }
    }

  private:
    const MenuItem& menu_;
    const MenuBar& bar_;
};

// ---- MenuBar ----

MenuBar::MenuBar(const Rect& bounds, std::vector<MenuItem> menus)
    : View(bounds), menus_(std::move(menus)) {
    options |= ofPreProcess;
    growMode = gfGrowHiX;
}

MenuBar::~MenuBar() = default;

// Titles start at column 1, and each one takes its hot-text width plus a blank on each side: with
// a first title 4 columns wide, title 1 starts at 1+4+2 = 7. An index past the end gives the
// column after the last title.
int MenuBar::TitleX(int index) const {
    int x = 1;
    for (int i = 0; i < index && i < static_cast<int>(menus_.size()); ++i)
        x += HotTextWidth(menus_[i].text) + 2;
    return x;
}

// Each title's range includes its two padding blanks; column 0 and columns after the last title
// give -1.
int MenuBar::TitleAt(int x) const {
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        int x0 = TitleX(i);
        if (x >= x0 && x < x0 + HotTextWidth(menus_[i].text) + 2) return i;
    }
    return -1;
}

void MenuBar::Draw(Canvas& c) {
    c.Fill(Extent(), ' ', kMenuNormal);
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        bool sel = i == selMenu_;
        uint8_t attr = sel ? kMenuSelected : kMenuNormal;
        uint8_t hot = sel ? kMenuSelectedShortcut : kMenuShortcut;
        int x = TitleX(i);
        c.Put(x, 0, ' ', attr);
        int w = c.HotText(x + 1, 0, menus_[i].text, attr, hot);
        c.Put(x + 1 + w, 0, ' ', attr);
    }
}

// Every menu's items are searched in order, and the first match wins. Items with command 0 never
// match, and only one level of items is searched.
const MenuItem* MenuBar::FindHotKey(const KeyEvent& key) const {
    for (const MenuItem& menu : menus_)
        for (const MenuItem& m : menu.items)
            if (!m.separator && m.command && SameKey(m.hotKey, key)) return &m;
    return nullptr;
}

// Steps from `from` by dir, wrapping round and skipping separators, for at most n steps. An empty
// menu or one with only separators gives -1. from = -1 with dir = 1 gives the first real item, and
// from = 0 with dir = -1 gives the last.
int MenuBar::StepItem(int from, int dir) const {
    const auto& items = menus_[selMenu_].items;
    int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        // The double modulo keeps the index in 0..n-1 even when i + dir is negative, since C++ %
        // can return a negative value.
        i = ((i + dir) % n + n) % n;
        if (!items[i].separator) return i;
    }
    return -1;
}

void MenuBar::OpenBox(bool open) {
    Application* app = App();
    if (!app) return;
    if (box_) {
        // Any open box is taken out of the application, and its deletion deferred, before a new
        // one is made, so at most one box exists at a time.
        app->DeferDelete(app->Remove(box_));
        box_ = nullptr;
    }
    // Nothing reopens when closing, when no menu is selected, or when the menu has no items.
    if (!open || selMenu_ < 0 || menus_[selMenu_].items.empty()) return;
    // The box starts one row under its title, in screen coordinates, since the application holds
    // the box.
    Point at = MakeGlobal(Point{TitleX(selMenu_), 1});
    Rect r = MenuBox::Place(menus_[selMenu_], at.x, at.y, app->Size().x);
    box_ = app->Insert(std::make_unique<MenuBox>(r, menus_[selMenu_], *this));
}

uint16_t MenuBar::GetHelpCtx() const {
    // A closed bar gives its own context. An open one gives the highlighted item's context when
    // the index is valid, otherwise the menu's.
    if (selMenu_ < 0) return helpCtx;
    const MenuItem& m = menus_[static_cast<size_t>(selMenu_)];
    if (selItem_ >= 0 && static_cast<size_t>(selItem_) < m.items.size())
        return m.items[static_cast<size_t>(selItem_)].helpCtx;
    return m.helpCtx;
}

void MenuBar::Run(int menu, Event* mouseDown) {
    Application* app = App();
    // SwitchTo divides by the menu count, so an empty bar must return here.
    if (!app || menus_.empty()) return;
    SwitchTo(menu);
    MenuSession s;
    // The press that opened the menu is still held: its release must not
    // choose an item.
    s.ignoreRelease = mouseDown != nullptr;
    Event e;
    // The loop ends when the session is done or when GetEvent returns false.
    while (!s.done && app->GetEvent(e)) {
        if (e.what == evKeyDown) {
            OnKey(e, s);
        } else if (e.what & (evMouseDown | evMouseMove | evMouseUp)) {
            OnMouse(e, s);
        } else if (e.what == evCommand) {
            // A command arriving while the menu is open is put back for the application and closes
            // the menu.
            app->PutEvent(e);
            s.done = true;
        }
    }
    // Clearing selMenu_ makes IsOpen false before the chosen command is queued.
    OpenBox(false);
    selMenu_ = selItem_ = -1;
    // A session ended by Esc, by a click elsewhere or by a command has chosen 0 and queues
    // nothing.
    if (s.chosen) app->PutEvent(Event::Command(s.chosen));
}

void MenuBar::SwitchTo(int menu) {
    const int n = static_cast<int>(menus_.size());
    // Adding n wraps -1 round to the last menu and n to the first: with 3 menus, Left from menu 0
    // gives (-1+3)%3 = 2.
    selMenu_ = (menu + n) % n;
    selItem_ = StepItem(-1, 1);
    OpenBox(true);
}

void MenuBar::Choose(MenuSession& s, int item) const {
    // With no item highlighted (-1), Enter leaves the session running.
    if (item < 0) return;
    s.chosen = menus_[selMenu_].items[item].command;
    s.done = true;
}

void MenuBar::OnKey(const Event& e, MenuSession& s) {
    const KeyEvent& k = e.key;
    // Navigation keys count only without modifiers; with modifiers they go on to the hot-key
    // search.
    if (k.mods == 0) {
        switch (k.key) {
            case Key::Esc:
            case Key::F10:
                s.done = true;
                return;
            case Key::Left:
                return SwitchTo(selMenu_ - 1);
            case Key::Right:
                return SwitchTo(selMenu_ + 1);
            case Key::Down:
                selItem_ = StepItem(selItem_, 1);
                return;
            case Key::Up:
                // From no selection, Up starts at index 0 and so lands on the last item.
                selItem_ = StepItem(selItem_ < 0 ? 0 : selItem_, -1);
                return;
            case Key::Home:
                selItem_ = StepItem(-1, 1);
                return;
            case Key::End:
                selItem_ = StepItem(0, -1);
                return;
            case Key::Enter:
                return Choose(s, selItem_);
            default:
                break;
        }
    }
    // An item's hot key from any menu chooses its command, even while another menu is open.
    if (const MenuItem* hot = FindHotKey(k)) {
        s.chosen = hot->command;
        s.done = true;
    } else if (k.key == Key::Char) {
        OnLetter(e, s);
    }
}

void MenuBar::OnLetter(const Event& e, MenuSession& s) {
    // A plain letter picks an item of the open menu; with Alt, or when no
    // item has it, it opens the menu whose title has it.
    if ((e.key.mods & kmAlt) == 0) {
        const auto& items = menus_[selMenu_].items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            // Items are checked from the top, and the first one with a matching letter is chosen
            // at once.
            if (!items[i].separator && IsPlainLetter(e, HotLetter(items[i].text))) {
                return Choose(s, i);
            }
        }
    }
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        if (IsAltLetter(e, HotLetter(menus_[i].text))) return SwitchTo(i);
    }
}

void MenuBar::OnMouse(const Event& e, MenuSession& s) {
    const Point p = e.mouse.where;
    const Point onBar = MakeLocal(p);
    // A move with no button held only follows the pointer.
    const bool pressed = e.what != evMouseMove || e.mouse.buttons;
    if (Extent().Contains(onBar)) {
        const int t = TitleAt(onBar.x);
        // Pressing or dragging over another title switches to it; a move with no button held over
        // the bar changes nothing.
        if (t >= 0 && t != selMenu_ && pressed) SwitchTo(t);
        // Once the opening press is released over the bar or the box, a later release elsewhere
        // closes the menu.
        if (e.what == evMouseUp) s.ignoreRelease = false;
    } else if (box_ && box_->MouseInView(p)) {
        const int item = box_->ItemAtRow(box_->MakeLocal(p).y);
        if (item >= 0 && pressed) selItem_ = item;
        // A release over an item chooses it wherever the press began, so press on a title, drag
        // and release picks an item.
        if (e.what == evMouseUp && item >= 0) Choose(s, item);
        if (e.what == evMouseUp) s.ignoreRelease = false;
    } else if (e.what == evMouseDown) {
        s.done = true;  // a click elsewhere closes the menu and is dropped
    } else if (e.what == evMouseUp && !s.ignoreRelease) {
        s.done = true;
    }
}

void MenuBar::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evMouseDown && MouseInView(event.mouse.where)) {
        int t = TitleAt(MakeLocal(event.mouse.where).x);
        ClearEvent(event);
        // The event is cleared before the call; Run only checks that the pointer is non-null to
        // learn that a button is held.
        if (t >= 0) Run(t, &event);
        return;
    }
    if (event.what == evCommand && event.command == cmMenu) {
        ClearEvent(event);
        Run(0, nullptr);
        return;
    }
    if (event.what != evKeyDown) return;
    if (IsKey(event, Key::F10)) {
        ClearEvent(event);
        Run(0, nullptr);
        return;
    }
    // Title letters are checked before item hot keys, so a title wins over an item bound to the
    // same key.
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        if (IsAltLetter(event, HotLetter(menus_[i].text))) {
            ClearEvent(event);
            Run(i, nullptr);
            return;
        }
    }
    if (const MenuItem* hot = FindHotKey(event.key)) {
        uint16_t cmd = hot->command;
        ClearEvent(event);
        // The command goes out as a new event, and the key event itself is cleared.
        PutEvent(Event::Command(cmd));
    }
}

// ---- StatusLine ----

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    // Starts on the definition that covers hcNoContext.
    Update(hcNoContext);
}

void StatusLine::Update(uint16_t helpCtx) {
    helpCtx_ = helpCtx;
    current_ = nullptr;
    for (const StatusDef& d : defs_) {
        // Ranges include both ends and the first match wins; when none matches, current_ stays
        // null and the line draws blank.
        if (helpCtx >= d.min && helpCtx <= d.max) {
            current_ = &d;
            break;
        }
    }
}

const std::vector<StatusItem>* StatusLine::Items() const {
    return current_ ? &current_->items : nullptr;
}

int StatusLine::ItemAt(int x) const {
    if (!current_) return -1;
    int pos = 0;
    for (int i = 0; i < static_cast<int>(current_->items.size()); ++i) {
        const StatusItem& it = current_->items[i];
        // Items with empty text take no room and can never be hit; each item otherwise spans its
        // hot-text width plus two padding columns, as in Draw.
        if (it.text.empty()) continue;
        int w = HotTextWidth(it.text) + 2;
        if (x >= pos && x < pos + w) return i;
        pos += w;
    }
    return -1;
}

void StatusLine::Draw(Canvas& c) {
    c.Fill(Extent(), ' ', kMenuNormal);
    if (!current_) return;
    int x = 0;
    for (int i = 0; i < static_cast<int>(current_->items.size()); ++i) {
        const StatusItem& it = current_->items[i];
        if (it.text.empty()) continue;
        int w = HotTextWidth(it.text);
        // Drawing stops at the first item that does not fit together with its leading blank.
        if (x + w + 1 > c.Width()) break;
        bool sel = i == pressed_;
        uint8_t attr = sel ? kMenuSelected : kMenuNormal;
        uint8_t hot = sel ? kMenuSelectedShortcut : kMenuShortcut;
        c.Put(x, 0, ' ', attr);
        c.HotText(x + 1, 0, it.text, attr, hot);
        c.Put(x + 1 + w, 0, ' ', attr);
        x += w + 2;
    }
}

void StatusLine::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (!current_) return;
    if (event.what == evKeyDown) {
        for (const StatusItem& it : current_->items) {
            // A caption (command 0) never answers its key; a matching key event is replaced in
            // place by the command.
            if (it.command && SameKey(it.key, event.key)) {
                uint16_t cmd = it.command;
                event = Event::Command(cmd);
                return;
            }
        }
    } else if (event.what == evMouseDown && MouseInView(event.mouse.where)) {
        int item = ItemAt(MakeLocal(event.mouse.where).x);
        Event e = event;
        // Only items with a command are highlighted while pressed.
        pressed_ = item >= 0 && current_->items[item].command ? item : -1;
        // While the loop runs, each move updates the highlight, which shows only while the pointer
        // is over the item first pressed and inside the line.
        while (MouseEvent(e, evMouseMove)) {
            int over = ItemAt(MakeLocal(e.mouse.where).x);
            pressed_ = over == item && MouseInView(e.mouse.where) ? item : -1;
        }
        // The command is sent only on a release over the item first pressed; dragging off and
        // coming back still counts.
        bool chosen = e.what == evMouseUp && item >= 0 && MouseInView(e.mouse.where) &&
                      ItemAt(MakeLocal(e.mouse.where).x) == item && current_->items[item].command;
        pressed_ = -1;
        if (chosen)
            event = Event::Command(current_->items[item].command);
        else
            ClearEvent(event);
    }
}

}  // namespace ui
