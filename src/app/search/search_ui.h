// The search dialogs, and the one call that runs a search with them: asks for
// the terms, visits the boards, tells the user the count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/bbs_collection.h"
#include "model/issue.h"
#include "search/keyword.h"
#include "search/search_kind.h"

namespace ui {
class Application;
}

// The "Keyword Search" dialog; true, with the keyword as typed, on Ok.
bool KeywordDialog(ui::Application& host, std::string& keyword);

// The "Search Criteria" dialog: one check box per item in one column, rows + 1
// of them, sized by the longest item. True, with the mask of the checked
// boxes, unless it was cancelled; a cancel leaves the choice as it was.
bool CriteriaDialog(ui::Application& host, uint16_t& choice, int rows, int longest,
                    std::vector<std::string> items);

// Runs one search (1200, 1202 to 1206) over the source, or over the whole
// bbs.dbf of the issue when the source is null. True exactly when it hands
// back a result of at least one board, which then belongs to the caller; the
// count, "No records found" or the table's error has been shown by the time
// it returns. A failure of the system on the table ends the application's
// run (ui::Application::EndRun) instead.
// The boards the other bbs.txt is for have their blurbs read there by a
// keyword search.
bool SearchBoards(ui::Application& host, TSearchKind kind, std::optional<TBbsCollection>& result,
                  const TBbsCollection* source, const TIssue& issue, TOtherBlurbs other = {});
