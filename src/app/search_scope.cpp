#include "app/search_scope.h"

#include <memory>
#include <optional>

#include "app/list_window.h"
#include "app/search/search_ui.h"
#include "model/commands.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/message_box.h"

int16_t AskSearchOption(ui::Application& host) {
    ui::Dialog dialog(ui::Rect(6, 2, 43, 11), "Search Option");
    auto* options = dialog.Insert(std::make_unique<ui::RadioButtons>(
        ui::Rect(3, 2, 33, 5),
        std::vector<std::string>{"Search All", "Search Selected", "Merge with Selected "}));
    dialog.Insert(
        std::make_unique<ui::Button>(ui::Rect(3, 6, 13, 8), "~O~k", ui::cmOK, ui::bfDefault));
    dialog.Insert(std::make_unique<ui::Button>(ui::Rect(23, 6, 33, 8), "~C~ancel", ui::cmCancel));
    options->SetValue(0);
    options->Focus();  // so that the arrow keys change the option at once
    if (host.ExecView(dialog) != ui::cmOK) return -1;
    return static_cast<int16_t>(options->Value());
}

TScopeChoice AskSearchScope(ui::Application& host) {
    switch (AskSearchOption(host)) {
        case 0:
            return TScopeChoice::All;
        case 1:
            return TScopeChoice::Selected;
        case 2:
            return TScopeChoice::Merge;
        default:
            return TScopeChoice::Cancelled;
    }
}

void SearchScopeRule(TAppContext& context, TSearchKind kind) {
    std::optional<TBbsCollection> found;
    switch (ChooseScope(context, AskSearchScope)) {
        case TScopeChoice::All:
            // Asked first, so that no search runs for a window that cannot open.
            if (!RoomForListWindow(context)) return;
            if (SearchBoards(context.Host, kind, found, nullptr, context.Issue))
                OpenResultWindow(context, std::move(*found));
            return;
        case TScopeChoice::Selected:
            SendToFrontWindow(context.Host, cmSearchSelected, static_cast<intptr_t>(kind));
            return;
        case TScopeChoice::Merge:
            // The front window copies what it takes; a window that does not
            // merge leaves it. Either way the result goes when this returns.
            if (SearchBoards(context.Host, kind, found, nullptr, context.Issue))
                SendToFrontWindow(context.Host, cmMergeSelected, 0, &*found);
            return;
        case TScopeChoice::Cancelled:
            return;
    }
}
