// The two modal views of one board: its information page ("Extra Info") and
// its five-line blurb from bbs.txt ("Special Info").
#pragma once

#include "model/bbs_record.h"
#include "model/issue.h"

namespace ui {
class Application;
}

// Shows the board's information sentences until the user closes the dialog.
void ShowBoardInfo(ui::Application& host, const TBbsRecord& board);

// Shows the board's blurb, or the "BBS.TXT missing." error when the issue
// has no bbs.txt.
void ShowBoardBlurb(ui::Application& host, const TIssue& issue, const TBbsRecord& board);
