#include "app/area_chooser.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/app_context.h"
#include "app/board_lists.h"
#include "app/list_window.h"
#include "ui/app.h"
#include "widgets/message_box.h"

TAreaListBox::TAreaListBox(const ui::Rect& bounds, const std::vector<TAreaRecord>& areas)
    : TPickListBox(bounds), areas_(areas) {}

std::string TAreaListBox::GetText(int item, int) const {
    if (item < 0 || static_cast<std::size_t>(item) >= areas_.size()) return {};
    return areas_[static_cast<std::size_t>(item)].DESC.str();
}

TPickerLayout AreaPickerLayout(int areaCount, int desktopHeight, ui::Rect& listBounds) {
    // Grows with the table, one line an area, up to the desktop's bottom edge;
    // a single line at least, so that the list stays usable on a tiny screen.
    const int shown = std::max(1, std::min(areaCount, desktopHeight - 9));
    listBounds = ui::Rect(2, 2, 19, shown + 2);
    return {"Choose Area", ui::Rect(5, 5, 40, shown + 9), ui::Rect(21, 3, 31, 5),
            ui::Rect(21, 6, 31, 8)};
}

std::string AreaWindowTitle(const TAreaRecord& area) {
    return area.DESC.str() + " - " + area.NARR.str();
}

void ChooseArea(TAppContext& context) {
    // Asked before the picker: a choice that cannot open a window is no choice.
    if (!RoomForListWindow(context)) return;
    TOsFailure failure;
    const auto areas = LoadAreas(context.Issue, &failure);
    if (failure) return EndRunWith(context.Host, failure);
    if (!areas) return;  // areas.dbf did not open: nothing to offer, nothing said
    if (areas->empty()) {
        ShowErrorBox(context.Host, kNoAreasError);
        return;
    }
    ui::Rect listBounds;
    const TPickerLayout layout =
        AreaPickerLayout(static_cast<int>(areas->size()), context.Desktop().Size().y, listBounds);
    const int chosen =
        RunPicker(context.Host, layout, std::make_unique<TAreaListBox>(listBounds, *areas),
                  static_cast<int>(areas->size()));
    if (chosen >= 0) OpenAreaWindow(context, (*areas)[static_cast<std::size_t>(chosen)]);
}

void OpenAreaWindow(TAppContext& context, const TAreaRecord& area) {
    if (!RoomForListWindow(context)) return;
    TLoadReport report;
    std::optional<TBbsCollection> list =
        LoadAreaBoards(context.Issue, area.AREA_C.view(), &report);
    OpenLoadedList(context, AreaWindowTitle(area), std::move(list), report);
}
