/*
 * Runs the File menu's "Changes since..." command and shows what it finds. RunChangesSince gathers
 * nearby and recently opened folders as candidates and lets the user pick or type one. It checks
 * there is room for a window, runs the comparison, and then shows either a message or a
 * TBbsListWindow. That window's list comes from ChangesList and its view is a TChangesListView,
 * which maps each record it draws back to its TBoardChange. The view uses that mapping to draw the
 * marker, to choose whose bbs.txt the blurb comes from, and to answer F2 with the "What changed"
 * box.
 */
#include "app/changes_window.h"

#include <optional>
#include <utility>

#include "app/changes/compare_run.h"
#include "app/changes/earlier_issue.h"
#include "model/recent_issues.h"
#include "app/changes/earlier_picker.h"
#include "app/changes/what_changed.h"
#include "base/cp437.h"
#include "ui/app.h"
#include "widgets/message_box.h"

TChangesListView::TChangesListView(const ui::Rect& bounds, ui::ScrollBar* vBar, TBbsCollection list,
                                   TAppContext& context,
                                   std::shared_ptr<const TIssueChanges> changes)
    : TBbsListView(bounds, vBar, std::move(list), context), changes_(std::move(changes)) {
    // Built once from the shared comparison. The maps store indices into changes_->Boards, which
    // must not change while the view lives.
    const std::vector<TBoardChange>& boards = changes_->Boards;
    byRow_.reserve(boards.size());
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const TBoardChange& c = boards[i];
        if (c.Kind == TChangeKind::Gone) {
            // Gone boards are keyed by name. Their records in the list are copies, so no address
            // from the comparison would match them.
            goneByName_.emplace(std::string(changes_->Board(c).NAME), i);
        } else {
            byRow_.emplace(&changes_->Board(c), i);
        }
    }
}

const TBoardChange* TChangesListView::ChangeOf(const TBbsRecord& board) const {
    // A later-issue row is found by its address, without comparing any values.
    if (const auto it = byRow_.find(&board); it != byRow_.end())
        return &changes_->Boards[it->second];
    // Copies of the gone boards move with the list (a search within copies
    // them again), so they are known by what they hold.
    const auto [first, last] = goneByName_.equal_range(std::string(board.NAME));
    for (auto it = first; it != last; ++it) {
        const TBoardChange& c = changes_->Boards[it->second];
        if (changes_->Board(c) == board) return &c;
    }
    return nullptr;
}

char TChangesListView::MarkerOf(const TBbsRecord& board, std::size_t) const {
    const TBoardChange* c = ChangeOf(board);
    // A board the comparison does not list gets a blank marker.
    return c != nullptr ? ChangeMarker(c->Kind) : ' ';
}

const TIssue& TChangesListView::BlurbIssueOf(const TBbsRecord& board) const {
    const TBoardChange* c = ChangeOf(board);
    // A gone board exists only in the earlier issue, so its blurb must come from that issue's
    // bbs.txt.
    if (c != nullptr && c->Kind == TChangeKind::Gone) return changes_->EarlierIssue;
    return TBbsListView::BlurbIssueOf(board);
}

void TChangesListView::ShowWhatChangedBox() {
    // Does nothing when the list is empty or the cursor is past its end.
    if (Boards.Empty() || CurrentIndex >= Boards.Count()) return;
    const TBbsRecord& board = Boards.At(CurrentIndex);
    const TBoardChange* c = ChangeOf(board);
    // A board without a listed change still gets a box, with the "not among the changes" line.
    ShowWhatChanged(Context().Host, std::string(board.NAME),
                    c != nullptr ? WhatChangedLines(*changes_, *c) : NotListedLines(*changes_));
}

void TChangesListView::HandleEvent(ui::Event& event) {
    // Only a bare F2 opens the box. F2 with a modifier, and every other key, goes to the base list
    // view.
    if (event.what == ui::evKeyDown && event.key.key == ui::Key::F2 && event.key.mods == 0) {
        // Cleared before the box runs, so the event is not handled again after it.
        ClearEvent(event);
        ShowWhatChangedBox();
        return;
    }
    TBbsListView::HandleEvent(event);
}

TBbsCollection ChangesList(const TIssueChanges& changes) {
    std::vector<uint32_t> positions;
    std::vector<std::unique_ptr<TBbsRecord>> extras;
    positions.reserve(changes.Boards.size());
    // Without a later store, gone boards are numbered from 0.
    const uint32_t base = changes.Later ? changes.Later->RowCount() : 0;
    for (const TBoardChange& c : changes.Boards) {
        if (c.Kind == TChangeKind::Gone) {
            positions.push_back(base + static_cast<uint32_t>(extras.size()));
            extras.push_back(std::make_unique<TBbsRecord>(changes.Board(c)));
        } else {
            positions.push_back(c.Later);
        }
    }
    return TBbsCollection::InOrder(changes.Later, std::move(positions), std::move(extras));
}

TBbsListWindow* OpenChangesWindow(TAppContext& context,
                                  std::shared_ptr<const TIssueChanges> changes) {
    ui::Desktop& desktop = context.Desktop();
    const std::string title = ChangesTitle(*changes);
    TBbsCollection list = ChangesList(*changes);
    // The factory captures the comparison by shared pointer, so every view the window builds
    // shares it and keeps it alive.
    auto makeView = [changes](const ui::Rect& r, ui::ScrollBar* bar, TBbsCollection l,
                              TAppContext& c) -> std::unique_ptr<TBbsListView> {
        return std::make_unique<TChangesListView>(r, bar, std::move(l), c, changes);
    };
    return desktop.Insert(std::make_unique<TBbsListWindow>(context, desktop.Extent(), title,
                                                           std::move(list), makeView));
}

std::string NoChangesText(const TIssueChanges& changes) {
    return "No changes since " + changes.EarlierMonth;
}

void RunChangesSince(TAppContext& context) {
    const TIssue& issue = context.Issue;
    // The issues beside this one and inside it, and those opened before.
    std::vector<std::string> folders = NearbyFolders(issue);
    // Recently opened folders are appended after the nearby ones, in the order the state gives
    // them.
    for (std::string& dir : RecentIssueFolders(TStateEnvironment::FromProcess()))
        folders.push_back(std::move(dir));
    const std::vector<TIssueCandidate> candidates = IssueCandidates(issue, folders);
    // "Another folder..." starts from the folder the issue lies in, when the
    // screen can spell it; the user types the rest.
    const std::string start =
        cp437::FromUtf8(ParentFolder(issue), cp437::Missing::Refuse()).value_or("");
    const std::optional<std::string> dir = ChooseEarlierFolder(context.Host, candidates, start);
    // Returns with nothing done if the picker was cancelled.
    if (!dir) return;
    // Asked first, so that a refused window costs no comparison.
    if (!RoomForListWindow(context)) return;
    // A null result ends the command with no window and no message here.
    const std::shared_ptr<const TIssueChanges> changes = RunComparison(context.Host, *dir, issue);
    if (!changes) return;
    if (changes->Empty()) {
        ShowMessageBox(context.Host, NoChangesText(*changes));
    } else {
        OpenChangesWindow(context, changes);
    }
    // Cut-short tables are reported after both outcomes, message or window.
    TellDamagedTables(context.Host, *changes);
}
