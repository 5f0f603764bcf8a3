// The menu bar with its pull-down menus, and the status line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

// A menu entry: a command item (with an optional hot key and the hint shown
// at its right), a separator line, or a submenu (top level of the bar).
struct MenuItem {
    std::string text;  // "~A~reas"
    uint16_t command = 0;
    KeyEvent hotKey;      // works from anywhere while the application loop runs
    std::string keyHint;  // "Alt-A"
    uint16_t helpCtx = hcNoContext;
    std::vector<MenuItem> items;  // a submenu's entries
    bool separator = false;

    static MenuItem Item(std::string text, uint16_t command, KeyEvent hotKey = {},
                         std::string keyHint = {}, uint16_t helpCtx = hcNoContext);
    static MenuItem Separator();
    static MenuItem Submenu(std::string text, std::vector<MenuItem> items,
                            uint16_t helpCtx = hcNoContext);
};

class MenuBox;

// The first screen line. F10 opens its first menu, Alt and a title's hot
// letter open that menu, the items' hot keys send their commands; in an open
// menu the arrows move, Enter, a click or an item's letter chooses, Esc
// closes. A chosen command is queued for the current modal view.
class MenuBar : public View {
  public:
    MenuBar(const Rect& bounds, std::vector<MenuItem> menus);
    ~MenuBar() override;

    const std::vector<MenuItem>& Menus() const { return menus_; }
    // While the menu is in use: the title and item highlighted (-1: none).
    int SelectedMenu() const { return selMenu_; }
    int SelectedItem() const { return selItem_; }
    // Column where a title starts.
    int TitleX(int index) const;

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;
    // While a menu is open: the highlighted item's context, or its menu's.
    uint16_t GetHelpCtx() const override;
    bool IsOpen() const { return selMenu_ >= 0; }

  private:
    // One run of the open menu: what was chosen, and whether it has ended.
    struct MenuSession {
        uint16_t chosen = 0;
        bool done = false;
        bool ignoreRelease = false;
    };
    // Opens the menu and reads events until an item is chosen or the menu is
    // left; the chosen item's command is then put as the next event.
    void Run(int menu, Event* mouseDown);
    // Opens the menu (counted round the bar) with its first item selected.
    void SwitchTo(int menu);
    void Choose(MenuSession& s, int item) const;
    void OnKey(const Event& e, MenuSession& s);
    void OnLetter(const Event& e, MenuSession& s);
    void OnMouse(const Event& e, MenuSession& s);
    int TitleAt(int x) const;
    const MenuItem* FindHotKey(const KeyEvent& key) const;
    void OpenBox(bool open);
    int StepItem(int from, int dir) const;

    std::vector<MenuItem> menus_;
    int selMenu_ = -1;
    int selItem_ = -1;
    MenuBox* box_ = nullptr;
};

struct StatusItem {
    std::string text;  // "~Alt-X~ Exit"; an item without command is a caption
    KeyEvent key;
    uint16_t command = 0;
};

// The status line shows the first definition whose range holds the help
// context of the focused view.
struct StatusDef {
    uint16_t min = 0;
    uint16_t max = 0;
    std::vector<StatusItem> items;
};

// The last screen line. Keys and clicks reach it before the modal view: an
// item's key, or a click released on it, becomes its command.
class StatusLine : public View {
  public:
    StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

    void Update(uint16_t helpCtx);
    uint16_t HelpCtx() const { return helpCtx_; }
    // The items shown now (none when no definition covers the context).
    const std::vector<StatusItem>* Items() const;

    void Draw(Canvas& canvas) override;
    void HandleEvent(Event& event) override;

  private:
    int ItemAt(int x) const;
    std::vector<StatusDef> defs_;
    uint16_t helpCtx_ = 0;
    const StatusDef* current_ = nullptr;
    int pressed_ = -1;
};

}  // namespace ui
