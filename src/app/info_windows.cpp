/*
 * Shows two modal dialogs for one board; each is built, run with ExecView and dropped within a
 * single call. ShowBoardInfo sizes its box from the composed info's width and row count, and gives
 * each non-empty line its own static text. ShowBoardBlurb first checks that bbs.txt exists, then
 * reads the board's blurb by its INDEX and shows its lines one per row.
 */
#include "app/info_windows.h"

#include <memory>
#include <string>

#include "model/blurb.h"
#include "model/board_info.h"
#include "model/commands.h"
#include "table/dbf_table.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/help_contexts.h"
#include "widgets/message_box.h"

void ShowBoardInfo(ui::Application& host, const TBbsRecord& board) {
    const TBoardInfo info = ComposeBoardInfo(board);
    const int w = info.width;
    const int r = info.rows;
    // Sized by the text alone: a long first line may reach past the screen's
    // right edge, where the layer clips it.
    ui::Dialog dialog(ui::Rect(5, 1, w + 12, r + 7), "Extra Info");
    // k counts every line, empty ones too, so a blank line leaves an empty row. Line k sits on row
    // k of the dialog.
    int k = 0;
    for (const std::string& line : info.lines) {
        ++k;
        if (line.empty()) continue;
        const int len = static_cast<int>(line.size());
        dialog.Insert(std::make_unique<ui::StaticText>(ui::Rect(2, k, len + 4, k + 1), line));
    }
    // mid places the Ok button under the text, from mid-1 to mid+5. For example, width 20 gives
    // mid 12 and the button spans columns 11 to 17.
    const int mid = (w + 4) / 2;
    dialog.Insert(std::make_unique<ui::Button>(ui::Rect(mid - 1, r + 3, mid + 5, r + 5), "~O~k",
                                               ui::cmOK, ui::bfDefault));
    dialog.helpCtx = hcDialog;
    host.ExecView(dialog);
}

void ShowBoardBlurb(ui::Application& host, const TIssue& issue, const TBbsRecord& board) {
    // Tested on every use: the file may have gone since the last one.
    const std::string path = issue.Path(TIssueFile::Blurbs);
    if (!FileExists(path)) {
        ShowErrorBox(host, "BBS.TXT missing.");
        return;
    }
    ui::Dialog dialog(ui::Rect(2, 5, 76, 16), "Special Info");
    const TBlurb blurb = ReadBlurb(path, board.INDEX);
    // Blurb line k-1 goes on row k+1, so the lines fill rows 2 to kBlurbLines+1.
    for (int k = 1; k <= static_cast<int>(kBlurbLines); ++k) {
        dialog.Insert(
            std::make_unique<ui::StaticText>(ui::Rect(2, k + 1, 72, k + 2), blurb[k - 1]));
    }
    dialog.Insert(
        std::make_unique<ui::Button>(ui::Rect(33, 8, 39, 10), "~O~k", ui::cmOK, ui::bfDefault));
    dialog.helpCtx = hcDialog;
    host.ExecView(dialog);
}
