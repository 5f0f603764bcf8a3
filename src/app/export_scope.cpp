#include "app/export_scope.h"

#include <memory>

#include "app/bbs_app.h"
#include "app/board_lists.h"
#include "app/message_box.h"
#include "export/export.h"
#include "model/commands.h"
#include "ui/app.h"
#include "ui/controls.h"

TScopeDialog::TScopeDialog() : ui::Dialog(ui::Rect(10, 8, 52, 15), "Verify") {
    Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 2, 40, 3),
                                            "Perform operation on All or Selected ?"));
    Insert(std::make_unique<ui::Button>(ui::Rect(24, 4, 35, 6), "~A~ll", cmScopeAll));
    // Inserted last, so it holds the focus; it stands left of "All".
    Insert(std::make_unique<ui::Button>(ui::Rect(4, 4, 16, 6), "~S~elected", cmScopeSelected,
                                        ui::bfDefault));
}

void TScopeDialog::HandleEvent(ui::Event& event) {
    ui::Dialog::HandleEvent(event);
    if (event.what == ui::evCommand &&
        (event.command == cmScopeAll || event.command == cmScopeSelected)) {
        EndModal(event.command);
        ClearEvent(event);
    }
}

uint16_t AskScope() {
    ui::Application* app = TheApp();
    if (app == nullptr) return cmCancel;
    TScopeDialog box;
    return app->ExecView(box);
}

void ReportExport() {
    if (ExportNothing)
        ShowMessageBox("There are no boards to export");
    else if (ExportFailed)
        ShowErrorBox(ExportOutcome());
    else
        ShowMessageBox(ExportOutcome());
}

void ExportAll(uint16_t command) {
    std::optional<TBoardList> boards = LoadAllBoards();
    if (!boards) {
        ShowErrorBox("BBS.DBF could not be opened");
        return;
    }
    if (ExportList(command, *boards)) ReportExport();
}

bool ExportScopeRule(uint16_t command) {
    if (OpenWindowCount == 0) {
        ExportAll(command);
        return true;
    }
    switch (AskScope()) {
        case cmScopeAll:
            ExportAll(command);
            return true;
        case cmScopeSelected:
            return false;
        default:
            return true;
    }
}
