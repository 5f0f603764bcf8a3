// The comparison of an earlier issue with this one as the screen runs it:
// the progress box of long work with Esc to stop, and what went wrong told
// in the "Error" box.
#pragma once

#include <memory>
#include <string>

#include "changes/changes.h"
#include "widgets/progress.h"

namespace ui {
class Application;
}

// A bbs.dbf cut short on one side: which one, and how many boards of it were
// read ("Earlier BBS.DBF damaged: 120 read"), short enough for the box.
std::string DamagedSideText(bool earlier, std::size_t boardsRead);

// Compares the issue in the earlier folder with the later issue. Null when
// there is nothing to show: the folder cannot be compared (told in the
// "Error" box), the user stopped it, or the system failed on a file (the
// run then ends, as for any file of the issue).
std::shared_ptr<const TIssueChanges> RunComparison(ui::Application& host,
                                                   const std::string& earlierDir,
                                                   const TIssue& later,
                                                   const TProgressTiming& timing = {});

// Tells, over the window just opened, of a table cut short on either side.
void TellDamagedTables(ui::Application& host, const TIssueChanges& changes);
