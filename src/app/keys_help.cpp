/*
 * Builds the text of the F1 "Keys" window from fixed tables of key and action pairs, then shows it
 * in a scrolling modal dialog. FrontTopic picks a topic from the type of the desktop's current
 * view. KeysHelpLines puts that window's table first, under its own heading, and the
 * application-wide table after it. ShowKeysHelp sizes and centres a dialog around a TLinesText
 * that holds those lines, with a vertical scroll bar for whatever does not fit.
 */
#include "app/keys_help.h"

#include <algorithm>
#include <memory>

#include "app/list_window.h"
#include "app/special/special_window_ui.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/window.h"
#include "widgets/lines_text.h"

namespace {

// One row of the window: the keys as shown, then what they do.
struct Row {
    const char* keys;
    const char* action;
};

// Keys of the application, good in front of every window.
constexpr Row kEverywhere[] = {
    {"F10", "the menu bar; Alt-F/E/S/W a menu"},
    {"Alt-A", "choose an area and list its boards"},
    {"Alt-L", "list every board by name"},
    {"Alt-P", "the special lists"},
    {"Alt-C", "the welcome box"},
    {"Alt-H", "changes since an earlier issue"},
    {"F6, Shift-F6", "next, previous window"},
    {"Alt-1 ... Alt-9", "the window with that number"},
    {"Ctrl-Z", "suspend; the shell's fg comes back"},
    {"Alt-X, Ctrl-C", "exit"},
    {"Mouse", "click a menu, a status-line item or a window"},
};

// Keys of a board list window, listed first when one is in front. The two leading spaces of "
// Enter, Esc" set it under the "/" row as part of the find line.
constexpr Row kBoardList[] = {
    {"Up, Down, PgUp, PgDn", "move the bar"},
    {"Home, End", "first, last board"},
    {"A ... Z", "first board of that letter"},
    {"/", "find a board by a part of its name"},
    {"  Enter, Esc", "stay at the board found, go back"},
    {"F3, Shift-F3", "next, previous board found"},
    {"F4", "sort by a column; again: reversed"},
    {"Enter", "the board's information"},
    {"Space", "the board's blurb"},
    {"Del", "take the board off this list"},
    {"F2", "what changed (a changes window)"},
    {"Export, Search", "\"Selected\": this list"},
    {"Esc, Alt-F3", "close the window"},
    {"Ctrl-F5", "move and size with the arrows"},
    {"Click, right click", "a board's information, its blurb"},
    {"Wheel, scroll bar", "scroll"},
    {"Drag title, corner", "move, size the window"},
};

// Keys of a special list window, listed first when one is in front.
constexpr Row kSpecialList[] = {
    {"Up, Down, PgUp, PgDn", "scroll"},
    {"Home, End", "the first, the last line"},
    {"Export/Ascii", "\"Selected\": save this list as text"},
    {"Esc, Alt-F3", "close the window"},
    {"Ctrl-F5", "move and size with the arrows"},
    {"Wheel, scroll bar", "scroll"},
    {"Drag title, corner", "move, size the window"},
};

// The column where the action text starts.
constexpr int kKeyColumn = 21;

template <size_t N>
void Add(std::vector<std::string>& out, const Row (&rows)[N]) {
    for (const Row& r : rows) {
        std::string line = r.keys;
        // Pads the keys out to kKeyColumn, but always leaves at least one space. For example, "Up,
        // Down, PgUp, PgDn" (20 characters) is padded to 21, while a key text of 21 characters
        // becomes 22.
        line.resize(std::max<size_t>(line.size() + 1, kKeyColumn), ' ');
        out.push_back(line + r.action);
    }
}


}  // namespace

TKeysTopic FrontTopic(ui::Application& app) {
    ui::Desktop* desktop = app.GetDesktop();
    // With no desktop, or no current view, the topic is the desktop's.
    ui::View* front = desktop != nullptr ? desktop->Current() : nullptr;
    // Tested by the view's type: a board list window first, then a special window; anything else
    // counts as the desktop.
    if (dynamic_cast<TBbsListWindow*>(front) != nullptr) return TKeysTopic::BoardList;
    if (dynamic_cast<TSpecialWindow*>(front) != nullptr) return TKeysTopic::SpecialList;
    return TKeysTopic::Desktop;
}

std::vector<std::string> KeysHelpLines(TKeysTopic topic) {
    std::vector<std::string> lines;
    if (topic == TKeysTopic::BoardList) {
        lines.push_back("In this board list:");
        Add(lines, kBoardList);
        lines.emplace_back();
    } else if (topic == TKeysTopic::SpecialList) {
        lines.push_back("In this special list:");
        Add(lines, kSpecialList);
        lines.emplace_back();
    }
    // When a window's section stands above, the general keys are headed as good everywhere.
    lines.push_back(topic == TKeysTopic::Desktop ? "Keys:" : "Everywhere:");
    Add(lines, kEverywhere);
    return lines;
}

void ShowKeysHelp(ui::Application& app) {
    std::vector<std::string> lines = KeysHelpLines(FrontTopic(app));
    const ui::Point room =
        app.GetDesktop() != nullptr ? app.GetDesktop()->Size() : ui::Point{80, 23};
    const int width = 64;
    // The height is the lines plus two frame rows, capped by the desktop's height, and the cap is
    // never below 5. For example, 40 lines on a 23-row desktop give 23, and 10 lines give 12.
    const int height = std::min(static_cast<int>(lines.size()) + 2, std::max(room.y, 5));
    // Centred on the desktop; on one narrower than 64 columns the box starts at column 0.
    const int left = std::max(0, (room.x - width) / 2);
    const int top = std::max(0, (room.y - height) / 2);
    ui::Dialog box(ui::Rect(left, top, left + width, top + height), "Keys");
    // The vertical bar is handed to the text view, so the lines past the box's height can be
    // scrolled to.
    ui::ScrollBar* bar = box.StandardScrollBar(true);
    box.Insert(
        std::make_unique<TLinesText>(ui::Rect(1, 1, width - 1, height - 1), bar, std::move(lines)));
    app.ExecView(box);
}
