// The two modal views of one board: its information page ("Extra Info") and
// its five-line blurb from bbs.txt ("Special Info").
#pragma once

#include "model/bbs_record.h"

// Shows the board's information sentences until the user closes the dialog.
void ShowBoardInfo(const TBbsRecord& board);

// Shows the board's blurb, or the "BBS.TXT missing." error when the file is
// not in the data directory.
void ShowBoardBlurb(const TBbsRecord& board);
