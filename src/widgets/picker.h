// The modal one-choice list: areas, export modules and special lists are
// picked with it.
#pragma once

#include <memory>
#include <string>

#include "ui/geometry.h"
#include "ui/scroll.h"

namespace ui {
class Application;
}

// Holds the picker's scroll bar so that it exists before the list that uses it.
struct TPickBarHolder {
    explicit TPickBarHolder(const ui::Rect& listBounds);
    // Made for the list's last column and never inserted anywhere.
    std::unique_ptr<ui::ScrollBar> PickBar;
};

// A list box whose scroll bar is never shown, so the items use its whole
// width; choosing an item (Space, double click) ends the dialog with OK.
// Each use supplies the item texts.
class TPickListBox : private TPickBarHolder, public ui::ListViewer {
  public:
    explicit TPickListBox(const ui::Rect& bounds);

    // Tells the dialog at once that the focused item is the choice.
    void SelectItem(int item) override;
};

struct TPickerLayout {
    std::string title;
    ui::Rect dialog;
    ui::Rect ok;
    ui::Rect cancel;
};

// Runs the picker dialog on the host: "~O~k" (default), "~C~ancel", then the list, which
// holds the focus with its first item focused. Returns the index chosen, or
// -1 when the dialog ended any other way than with OK.
int RunPicker(ui::Application& host, const TPickerLayout& layout,
              std::unique_ptr<TPickListBox> list, int itemCount);
