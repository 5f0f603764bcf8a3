// Alt-P: the "Choose Option" picker over the special lists and the coloured
// window a chosen list opens in.
#pragma once

#include <string>

#include "model/issue.h"
#include "special/special_list.h"
#include "ui/scroll.h"
#include "widgets/cascade_window.h"
#include "widgets/picker.h"

namespace ui {
class Application;
}

inline constexpr const char* kSpecialIndexMissing = "SPECIAL.INX not found";
inline constexpr const char* kNoSpecialLists = "No files found";
inline constexpr const char* kSpecialTextMissing = "SPECIAL.TXT not found";
// A file that is there but cannot be read.
inline constexpr const char* kSpecialIndexUnreadable = "SPECIAL.INX could not be opened";
inline constexpr const char* kSpecialTextUnreadable = "SPECIAL.TXT could not be opened";

// The picker's list: the titles of the index entries.
class TSpecialListBox : public TPickListBox {
  public:
    TSpecialListBox(const ui::Rect& bounds, const std::vector<TSpecialIndexEntry>& entries);
    std::string GetText(int item, int maxLen) const override;

  private:
    const std::vector<TSpecialIndexEntry>& entries_;
};

// Shows the lines, each in its own colour (light grey on black on a
// monochrome screen); answers the export commands for its list.
class TSpecialScroller : public ui::Scroller {
  public:
    // The lines come from the issue, whose files their export may not reach.
    TSpecialScroller(const ui::Rect& bounds, ui::ScrollBar* vBar, TSpecialLines lines,
                     TIssue issue);

    const TSpecialLines& Lines() const { return lines_; }

    void Draw(ui::Canvas& canvas) override;
    void HandleEvent(ui::Event& event) override;

  private:
    TSpecialLines lines_;
    TIssue issue_;
};

class TSpecialWindow : public TCascadeWindow {
  public:
    // Cascaded and numbered with the board list windows; the lines pass to
    // the window's scroller.
    TSpecialWindow(TWindowRegistry& windows, const ui::Rect& bounds, const std::string& title,
                   TSpecialLines lines, TIssue issue);

    ui::ScrollBar* Bar = nullptr;
    TSpecialScroller* Scroller = nullptr;
};

// Command 1002: reads the issue's special.inx, lets the user pick a list and
// opens it.
void ShowSpecialLists(ui::Application& app, TWindowRegistry& windows, const TIssue& issue);

// Reads the entry's lines from the issue's special.txt and opens their window
// in front.
void OpenSpecialList(ui::Application& app, TWindowRegistry& windows, const TIssue& issue,
                     const TSpecialIndexEntry& entry);
