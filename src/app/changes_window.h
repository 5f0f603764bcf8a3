// "Changes since...": the earlier issue asked for, compared with this one, and
// the changes shown in a board list window of their own.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/app_context.h"
#include "app/list_window.h"
#include "changes/changes.h"

// A board list whose boards are the changes: each marked '+' new, '>' moved,
// '~' changed, '-' gone; F2 tells what changed of the current board; a gone
// board's blurb comes from the earlier issue.
class TChangesListView : public TBbsListView {
  public:
    TChangesListView(const ui::Rect& bounds, ui::ScrollBar* vBar, TBbsCollection list,
                     TAppContext& context, std::shared_ptr<const TIssueChanges> changes);

    // The change the board stands for; null for a board the comparison does
    // not list (one merged in later).
    const TBoardChange* ChangeOf(const TBbsRecord& board) const;

    char MarkerOf(const TBbsRecord& board, std::size_t index) const override;
    const TIssue& BlurbIssueOf(const TBbsRecord& board) const override;
    const TIssue* OtherBlurbIssue() const override { return &changes_->EarlierIssue; }
    void HandleEvent(ui::Event& event) override;

  private:
    void ShowWhatChangedBox();

    std::shared_ptr<const TIssueChanges> changes_;
    // The later store's rows by address; a gone board is a copy of the
    // earlier row, so it is found by its name and then its values.
    std::unordered_map<const TBbsRecord*, std::size_t> byRow_;
    std::unordered_multimap<std::string, std::size_t> goneByName_;
};

// The list of the changes in their order: the later issue's rows for new,
// moved and changed boards, a copy of the earlier row for each gone one.
TBbsCollection ChangesList(const TIssueChanges& changes);

// Opens the window of the changes on the whole desktop, in front.
TBbsListWindow* OpenChangesWindow(TAppContext& context,
                                  std::shared_ptr<const TIssueChanges> changes);

// Said instead of a window when the two issues list the same boards alike.
std::string NoChangesText(const TIssueChanges& changes);

// The File menu's command: the picker of earlier issues, the comparison and
// the window.
void RunChangesSince(TAppContext& context);
