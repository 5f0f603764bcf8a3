// Alt-A: the "Choose Area" picker over areas.dbf, and the window of the
// boards of the area chosen.
#pragma once

#include <string>
#include <vector>

#include "model/bbs_record.h"
#include "widgets/picker.h"

struct TAppContext;

// The area picker's list: each area shows its description.
class TAreaListBox : public TPickListBox {
  public:
    TAreaListBox(const ui::Rect& bounds, const std::vector<TAreaRecord>& areas);
    std::string GetText(int item, int maxLen) const override;

  private:
    const std::vector<TAreaRecord>& areas_;
};

// The picker's dialog, buttons and list for n areas on a desktop of the given
// height: the list holds every area when they fit, and otherwise the dialog
// and list stop at the desktop's bottom edge and the list scrolls.
TPickerLayout AreaPickerLayout(int areaCount, int desktopHeight, ui::Rect& listBounds);

// The window title of an area: DESC, " - ", NARR.
std::string AreaWindowTitle(const TAreaRecord& area);

void ChooseArea(TAppContext& context);
void OpenAreaWindow(TAppContext& context, const TAreaRecord& area);

// The error shown when areas.dbf opens but holds no live row.
inline constexpr const char* kNoAreasError = "No areas in AREAS.DBF";
