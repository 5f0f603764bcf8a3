// What changed since an earlier issue, from the command line: the report of
// --changes, and the list --list changes:DIR hands an export.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "changes/changes.h"
#include "export/export.h"
#include "model/board_view.h"
#include "model/issue.h"

// The report's lines for a comparison, in UTF-8: a line per board ("+ NAME
// NUMBER", "> ...", "~ ...", "- ..."), under a moved or changed board each
// changed column as "    name: old → new" and each changed blurb line as
// "    blurb N: old → new", a line when blurbs were not compared, then the
// count line ("Since May 1994: 4 new, 2 moved, 4 changed, 3 gone").
std::string ChangesReportText(const TIssueChanges& changes);

// The count line alone, without its line end.
std::string ChangesCountLine(const TIssueChanges& changes);

// --changes: compares the issue in the folder `earlierDir` (as typed) with
// `later`, prints the report on standard output and tells trouble on
// standard error. Exits as diff does: 0 no changes, 1 changes, 2 trouble
// (an issue missing or the same, a table that cannot be read or was cut
// short, standard output that cannot be written).
int RunChangesReport(const TIssue& later, const std::string& earlierDir);

// The boards of a comparison as a list an export writes: the later rows and
// the gone boards' last rows, in the comparison's order, with each board's
// note (its change and the earlier values of what changed).
class TChangesList {
  public:
    explicit TChangesList(std::shared_ptr<const TIssueChanges> changes);
    TBoardView Boards() const;
    TBoardNotes Notes() const;

  private:
    std::shared_ptr<const TIssueChanges> changes_;
    std::vector<std::unique_ptr<TBbsRecord>> gone_;
    std::vector<uint32_t> positions_;
};

// A comparison's failure as the command line says it ("bbsview: ..."), in
// UTF-8 with the folder as typed.
std::string CompareFailureLine(const TCompareResult& result, std::string_view earlierDir,
                               std::string_view laterDir);

// The lines a comparison that was made tells on standard error: each table
// cut short, with its folder and the boards read.
std::string DamagedTablesLines(const TIssueChanges& changes);
