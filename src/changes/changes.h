// What changed from one issue of the list to a later one: which boards are
// new, gone, moved (paired by name, their number changed) or changed (paired
// by number, a column or the blurb differs), and each changed board's old and
// new values. The screen's window, the shell's report and the exports all
// take the one comparison made here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/os_failure.h"
#include "model/bbs_record.h"
#include "model/blurb.h"
#include "model/board_columns.h"
#include "model/board_store.h"
#include "model/current_store.h"
#include "model/issue.h"

enum class TChangeKind : uint8_t { New, Moved, Changed, Gone };

// "new", "moved", "changed", "gone": the words exports and reports use.
std::string_view ChangeKindName(TChangeKind kind);
// '+', '>', '~', '-': the mark of each kind in a list.
char ChangeMarker(TChangeKind kind);

// One board that is not the same in both issues.
struct TBoardChange {
    TChangeKind Kind = TChangeKind::New;
    uint32_t Later = UINT32_MAX;    // row of the later store (New, Moved, Changed)
    uint32_t Earlier = UINT32_MAX;  // row of the earlier store (Moved, Changed, Gone)
    uint16_t Columns = 0;           // bit k: text column k (TBoardColumnId) differs
    bool Blurb = false;             // the blurb's lines differ (compared pairs only)

    bool ColumnDiffers(TBoardColumnId k) const { return (Columns >> k) & 1u; }
};

// The comparison of two issues.
struct TIssueChanges {
    TIssue EarlierIssue, LaterIssue;
    // The earlier store holds only the earlier rows the changes name (moved,
    // changed and gone boards), so that two big issues fit beside each other;
    // the later store is the issue's whole store.
    std::shared_ptr<const TBoardStore> Earlier;
    std::shared_ptr<const TBoardStore> Later;
    // In the order a list shows them: new, moved, changed, gone; within each
    // group by name as the alphabetical list orders names, then by row.
    std::vector<TBoardChange> Boards;
    std::size_t New = 0, Moved = 0, Changed = 0, Gone = 0;
    // Whether each side's bbs.txt could be read; blurbs are compared only
    // when both could.
    bool EarlierBlurbsRead = true, LaterBlurbsRead = true;
    bool BlurbsCompared() const { return EarlierBlurbsRead && LaterBlurbsRead; }
    // A table cut short on either side: the boards read were compared.
    TLoadReport EarlierReport, LaterReport;
    // The earlier issue's month and year, "May 1994" (IssueMonthText).
    std::string EarlierMonth;

    bool Empty() const { return Boards.empty(); }
    // The board as it stands now: the later row, or a gone board's last one.
    const TBbsRecord& Board(const TBoardChange& change) const;
    // The board's row in the earlier issue, when it had one.
    const TBbsRecord* EarlierBoard(const TBoardChange& change) const;
};

// Why a comparison could not be made.
enum class TCompareError : uint8_t {
    None,
    NoFolder,         // the earlier folder does not exist
    NoIssue,          // a folder holds no bbs.dbf
    SameIssue,        // both name the same folder or the same bbs.dbf
    TableUnreadable,  // a bbs.dbf cannot be opened as a table
    Stopped,          // the caller's stop said so
    OsFailure,        // the system failed on a file of either issue (Failure)
};

struct TCompareResult {
    TCompareError Error = TCompareError::None;
    // For NoFolder, NoIssue, TableUnreadable: which folder (bytes as given).
    std::string Folder;
    TOsFailure Failure;
    std::shared_ptr<const TIssueChanges> Changes;  // set when Error is None
};

// The named texts of the errors ("Folder not found", ...); empty for None.
// OsFailure's text is the failure's own (TOsFailure).
std::string_view CompareErrorText(TCompareError error);
inline constexpr const char* kNoFolderError = "Folder not found";
inline constexpr const char* kNoIssueError = "No issue of the list in the folder";
inline constexpr const char* kSameIssueError = "It is the same issue";
inline constexpr const char* kTableUnreadableError = "BBS.DBF could not be opened";
inline constexpr const char* kStoppedError = "Comparison stopped";

// Told of a long comparison: rows handled so far and all there are to
// handle; called on the thread that asked.
using TCompareProgress = std::function<void(uint64_t done, uint64_t total)>;
// Asked now and then on the thread that asked: true stops the comparison
// (TCompareError::Stopped).
using TCompareStop = std::function<bool()>;

// Compares the earlier issue with the later one. The later store comes from
// the later issue's cache (shared with its lists); the earlier bbs.dbf is
// read in runs and only the rows the result names are kept.
TCompareResult CompareIssues(const TIssue& earlier, const TIssue& later,
                             const TCompareProgress& progress = {}, const TCompareStop& stop = {});

// One changed board's differences, texts in code page 437.
struct TColumnChange {
    TBoardColumnId Column = kColName;
    std::string Was, Now;
};
struct TBlurbLineChange {
    std::size_t Line = 0;  // 0 .. 4
    std::string Was, Now;
};
struct TChangeDetails {
    std::vector<TColumnChange> Columns;   // in column order
    std::vector<TBlurbLineChange> Lines;  // only the lines that differ
    // The whole blurb before and after, trailing blanks removed from each
    // line (empty lines where a board has no blurb); set when Lines is not.
    std::vector<std::string> WasBlurb, NowBlurb;
};

// Reads the differences of changed and moved boards, keeping both bbs.txt
// files at hand for many boards in a row.
class TChangeDescriber {
  public:
    explicit TChangeDescriber(const TIssueChanges& changes);
    ~TChangeDescriber();
    TChangeDescriber(const TChangeDescriber&) = delete;
    TChangeDescriber& operator=(const TChangeDescriber&) = delete;

    // Nothing for a new or a gone board.
    TChangeDetails Describe(const TBoardChange& change);

  private:
    const TIssueChanges& changes_;
    std::unique_ptr<TBlurbFile> earlierBlurbs_, laterBlurbs_;
};

// One board's differences, for a single look (the screen's box).
TChangeDetails DescribeChange(const TIssueChanges& changes, const TBoardChange& change);

// The issue's month and year from control.dbf as a line, "May 1994";
// "Date not known" when control.dbf cannot be read. A failure of the system
// on it is in *failure, when given.
std::string IssueMonthText(const TIssue& issue, TOsFailure* failure = nullptr);
