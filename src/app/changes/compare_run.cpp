#include "app/changes/compare_run.h"

#include "widgets/message_box.h"

std::string DamagedSideText(bool earlier, std::size_t boardsRead) {
    return std::string(earlier ? "Earlier" : "Later") +
           " BBS.DBF damaged: " + std::to_string(boardsRead) + " read";
}

std::shared_ptr<const TIssueChanges> RunComparison(ui::Application& host,
                                                   const std::string& earlierDir,
                                                   const TIssue& later,
                                                   const TProgressTiming& timing) {
    // The box is made on the first report, when the count is known.
    std::unique_ptr<TProgress> box;
    const TCompareProgress progress = [&](uint64_t done, uint64_t total) {
        if (!box)
            box = std::make_unique<TProgress>(host, "Comparing", total, "Stop the comparison?",
                                              timing);
        box->Update(done);
    };
    // The comparison asks between runs of many rows: each ask reads the keys.
    const TCompareStop stop = [&] { return box && box->StopRequestedNow(); };
    // A folder as typed may lack its trailing '/', which TIssue expects.
    std::string dir = earlierDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const TCompareResult result = CompareIssues(TIssue(dir), later, progress, stop);
    box.reset();
    switch (result.Error) {
        case TCompareError::None:
            return result.Changes;
        case TCompareError::Stopped:
            return nullptr;
        case TCompareError::OsFailure:
            EndRunWith(host, result.Failure);
            return nullptr;
        default:
            ShowErrorBox(host, CompareErrorText(result.Error));
            return nullptr;
    }
}

void TellDamagedTables(ui::Application& host, const TIssueChanges& changes) {
    if (changes.EarlierReport.CutShort)
        ShowErrorBox(host, DamagedSideText(true, changes.EarlierReport.BoardsRead));
    if (changes.LaterReport.CutShort)
        ShowErrorBox(host, DamagedSideText(false, changes.LaterReport.BoardsRead));
}
