/*
 * Runs a modal one-choice list: the list box's scroll bar is made first through its base class,
 * the dialog gets Ok, Cancel and then the list, and choosing an item sends OK to the dialog at
 * once.
 */
#include "widgets/picker.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"

TPickBarHolder::TPickBarHolder(const ui::Rect& r)
    : PickBar(std::make_unique<ui::ScrollBar>(ui::Rect(r.b.x - 1, r.a.y, r.b.x, r.b.y))) {}

TPickListBox::TPickListBox(const ui::Rect& bounds)
    : TPickBarHolder(bounds), ui::ListViewer(bounds, PickBar.get()) {}

void TPickListBox::SelectItem(int item) {
    ui::ListViewer::SelectItem(item);
    ui::Message(TopView(), ui::evCommand, ui::cmOK);
}

int RunPicker(ui::Application& host, const TPickerLayout& layout,
              std::unique_ptr<TPickListBox> list, int itemCount) {
    ui::Dialog dialog(layout.dialog, layout.title);
    dialog.Insert(std::make_unique<ui::Button>(layout.ok, "~O~k", ui::cmOK, ui::bfDefault));
    dialog.Insert(std::make_unique<ui::Button>(layout.cancel, "~C~ancel", ui::cmCancel));
    TPickListBox* box = dialog.Insert(std::move(list));
    box->SetRange(itemCount);
    box->FocusItem(0);
    const uint16_t result = host.ExecView(dialog);
    // An empty list gives -1 even after OK, since there is no item to return.
    return result == ui::cmOK && itemCount > 0 ? box->Focused() : -1;
}
