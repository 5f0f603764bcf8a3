/*
 * Builds the keyword and criteria dialogs and drives one search through them. SearchBoards opens
 * the board table before any dialog. AskAndCollect then asks for the terms in the dialog that
 * matches the kind, and hands them to the keyword or criteria search, which fills the result. Once
 * the search is over, a table cut short is reported first, and then the outcome becomes one
 * message: the count, the table's error, or "No records found". A cancelled dialog, or a kind with
 * no criteria, ends as NothingFound and so also shows "No records found".
 */
#include "app/search/search_ui.h"

#include <memory>

#include "model/commands.h"
#include "model/current_store.h"
#include "search/criteria.h"
#include "search/keyword.h"
#include "search/keyword_search.h"
#include "search/search_engine.h"
#include "table/dbf_table.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/message_box.h"

bool KeywordDialog(ui::Application& host, std::string& keyword) {
    ui::Dialog dialog(ui::Rect(5, 2, 32, 10), "Keyword Search");
    auto* input =
        dialog.Insert(std::make_unique<ui::InputLine>(ui::Rect(3, 3, 23, 4), kKeywordLength));
    dialog.Insert(std::make_unique<ui::Label>(ui::Rect(3, 2, 12, 3), "Keyword ", input));
    dialog.Insert(
        std::make_unique<ui::Button>(ui::Rect(2, 5, 12, 7), "~O~k", ui::cmOK, ui::bfDefault));
    dialog.Insert(std::make_unique<ui::Button>(ui::Rect(14, 5, 24, 7), "~C~ancel", ui::cmCancel));
    input->Focus();  // the buttons were inserted after it
    // Esc or Cancel leaves the keyword as the caller passed it.
    if (host.ExecView(dialog) != ui::cmOK) return false;
    keyword = input->Text();
    return true;
}

bool CriteriaDialog(ui::Application& host, uint16_t& choice, int rows, int longest,
                    std::vector<std::string> items) {
    // The dialog widens with the longest item and deepens with rows: longest 20 and rows 5 give a
    // box from (4,2) to (49,12), with the buttons at columns 32 to 42.
    const int l = longest;
    const int r = rows;
    ui::Dialog dialog(ui::Rect(4, 2, l + 29, r + 7), "Search Criteria");
    auto* boxes = dialog.Insert(
        std::make_unique<ui::CheckBoxes>(ui::Rect(4, 2, l + 10, r + 3), std::move(items)));
    dialog.Insert(std::make_unique<ui::Button>(ui::Rect(l + 12, 2, l + 22, 4), "~O~k", ui::cmOK,
                                               ui::bfDefault));
    dialog.Insert(
        std::make_unique<ui::Button>(ui::Rect(l + 12, 5, l + 22, 7), "~C~ancel", ui::cmCancel));
    // Every box starts unchecked, so OK with nothing ticked hands back a mask of 0.
    boxes->SetValue(0);
    boxes->Focus();
    // Only cmCancel counts as a refusal here, whereas KeywordDialog accepts nothing but cmOK.
    if (host.ExecView(dialog) == ui::cmCancel) return false;
    choice = static_cast<uint16_t>(boxes->Value());
    return true;
}

namespace {

// Asks for the terms and runs the command's test over the candidates.
TSearchEnd AskAndCollect(ui::Application& host, TSearchKind kind,
                         std::optional<TBbsCollection>& result, TCandidates& candidates,
                         const TIssue& issue, TOtherBlurbs other) {
    if (kind == TSearchKind::Keyword) {
        std::string keyword;
        if (!KeywordDialog(host, keyword)) return TSearchEnd::NothingFound;
        return SearchKeyword(
            keyword, issue.Path(TIssueFile::Blurbs), candidates, result,
            [&host](std::string_view notice) { ShowMessageBox(host, std::string(notice)); },
            std::move(other));
    }
    const TCriteria* criteria = CriteriaFor(kind);
    // A kind with no criteria table searches nothing.
    if (criteria == nullptr) return TSearchEnd::NothingFound;
    // The longest item name sizes the dialog, and the names move into it.
    TCriteriaItems items = BuildCriteriaItems(criteria->table);
    uint16_t choice = 0;
    if (!CriteriaDialog(host, choice, criteria->rows, items.longest, std::move(items.names)))
        return TSearchEnd::NothingFound;
    return SearchCriteria(*criteria, choice, candidates, result);
}

}  // namespace

bool SearchBoards(ui::Application& host, TSearchKind kind, std::optional<TBbsCollection>& result,
                  const TBbsCollection* source, const TIssue& issue, TOtherBlurbs other) {
    // Cleared first, so that a false return never leaves an earlier result behind.
    result.reset();
    // The table is opened before any dialog: a search that cannot read it
    // asks nothing and says so, rather than "No records found".
    TCandidates candidates(source, issue);
    if (!candidates.Open()) {
        // A failure of the system on the table ends the program's run.
        if (const TOsFailure failure = candidates.Report().Failure)
            EndRunWith(host, failure);
        else
            ShowErrorBox(host, kBbsOpenError);
        return false;
    }
    const TSearchEnd end = AskAndCollect(host, kind, result, candidates, issue, std::move(other));
    // A table cut short was searched up to the damage, and is told as
    // browsing tells it.
    if (const TLoadReport report = candidates.Report(); report.CutShort)
        ShowErrorBox(host, DamagedTableText(report.BoardsRead));
    switch (end) {
        case TSearchEnd::Found:
            // The count is that of the result the search filled.
            ShowMessageBox(host, std::to_string(result->Count()) + " record(s) found");
            return true;
        case TSearchEnd::TableUnreadable:
            ShowErrorBox(host, kBbsOpenError);
            return false;
        case TSearchEnd::NothingFound:
            // NothingFound drops out of the switch to the shared message below.
            break;
    }
    ShowMessageBox(host, "No records found");
    return false;
}
