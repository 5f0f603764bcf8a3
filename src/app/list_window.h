// The window every board list is shown in: one line per board, a highlighted
// current board, and the keys and clicks that move through the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/board_lists.h"
#include "model/bbs_collection.h"
#include "model/board_sort.h"
#include "model/board_store.h"
#include "model/issue.h"
#include "search/search_kind.h"
#include "ui/scroll.h"
#include "widgets/cascade_window.h"
#include "widgets/progress.h"

// Width of a board line: blurb mark, name, number and sysop.
constexpr int kBoardLineWidth = 84;

// The board's line: "*" when it has a blurb, NAME (30), NUMBER (16), SYSOP
// (35), each field cut or blank-filled and set off by one blank.
void ComposeBoardLine(const TBbsRecord& board, char (&line)[kBoardLineWidth]);

// Whether the name begins with the letter, a-z and A-Z alike.
bool StartsWithLetter(const TBbsRecord& board, uint8_t letter);

// What the list view did with a key: took it, or passed it on to the scroll
// bar and the window, which may act on it as well (the bar scrolls the page
// to the board the view moved to after Down or Up past the page's edge, Home
// and End).
enum class TKeyUse { Taken, PassedOn };

class TBbsListView : public ui::Scroller {
  public:
    // The boards come from the context's issue, whose bbs.txt holds their
    // blurbs; the context outlives the view.
    TBbsListView(const ui::Rect& bounds, ui::ScrollBar* vBar, TBbsCollection list,
                 TAppContext& context);

    // Index in Boards of the highlighted board. Wider than a DOS word: a
    // generated issue may hold a million boards.
    std::size_t CurrentIndex = 0;
    // Row of the page the current board stands on, from 1.
    int CursorRow = 1;
    // The boards shown; the view owns them.
    TBbsCollection Boards;

    // Index of the board on the first row.
    std::size_t TopIndex() const { return static_cast<std::size_t>(Delta().y); }
    // The first board, in list order, whose name begins with the letter in
    // either case; Boards.Count() when there is none.
    std::size_t FirstWithLetter(uint8_t letter) const;

    // Find as you type ("/"): whether the find line is open on the frame;
    // its text, which the window keeps after the line is closed, for F3 and
    // Shift-F3; whether the last try found no board.
    bool FindOpen() const { return find_.open; }
    const std::string& FindText() const { return find_.text; }
    bool FindFailed() const { return find_.failed; }

    // The column the user sorted the list by, if any, and which way.
    std::optional<TSortColumn> SortedBy() const { return sortedBy_; }
    bool SortedDescending() const { return descending_; }
    // A stable sort of the boards by the column, ascending, or the other way
    // round when the list is sorted by that column already; the page then
    // shows the top of the list. Searches within and merges keep the sort.
    void SortBoards(TSortColumn column);

    // What the window's bottom frame says: where the current board stands
    // ("12/450"), what the list is sorted by, the find line.
    std::string PositionLabel() const;
    std::string SortLabel() const;
    std::string FindLabel() const;

    void Draw(ui::Canvas& canvas) override;
    void HandleEvent(ui::Event& event) override;

    // The character in column 0 of the board's line (index in Boards): "*"
    // when the board has a blurb. A list of another kind marks its boards its
    // own way.
    virtual char MarkerOf(const TBbsRecord& board, std::size_t index) const;
    // The issue whose bbs.txt holds the board's blurb: the context's. A list
    // of boards from another issue as well names theirs.
    virtual const TIssue& BlurbIssueOf(const TBbsRecord& board) const;
    // That other issue, when the list has boards of one; null for none.
    virtual const TIssue* OtherBlurbIssue() const { return nullptr; }

  protected:
    TAppContext& Context() const { return context_; }

  private:
    TAppContext& context_;

    struct TFind {
        bool open = false;
        std::string text;
        std::string folded;  // the text with its letters folded
        // Where the find began, for Esc.
        std::size_t origin = 0;
        std::size_t originTop = 0;
        bool failed = false;
        // The match on the current board is highlighted while the line is
        // open, and after F3 or Shift-F3 until the next key.
        bool showMatch = false;
    };
    TFind find_;
    std::optional<TSortColumn> sortedBy_;
    bool descending_ = false;

    // A key while the find line is open; nothing for a key that closes the
    // line (keeping the place) and then acts as it always does.
    std::optional<TKeyUse> FindLineKey(const ui::KeyEvent& key);
    TKeyUse OpenFind();
    // Moves to the first board from the index on (or back from it) whose
    // name holds the text; "not found" when none does.
    void FindFrom(std::size_t from, bool backward);
    TKeyUse FindAgain(bool backward);
    // Makes the index current; the page scrolls only when it is not on it.
    void ShowIndex(std::size_t index);
    void ChooseSort();

    // When the page no longer holds the current board, the first row's board
    // becomes current; CursorRow follows the current board.
    void FollowPage();
    int PageHeight() const;
    // Makes the index current and scrolls so that the page starts at top
    // (limited to the scroll range).
    void MoveTo(std::size_t index, long top);
    TKeyUse HandleKey(const ui::KeyEvent& key);
    // The keys' actions, one a key.
    TKeyUse OnChar(uint8_t ch);
    TKeyUse Down();
    TKeyUse Up();
    TKeyUse PageDown();
    TKeyUse PageUp();
    TKeyUse Home();
    TKeyUse End();
    TKeyUse Info();
    TKeyUse Close();
    TKeyUse Remove();
    void RemoveCurrent();
    // The first board current on the first row, the page at the top of a
    // list that has just been replaced or grown.
    void ShowFromTop();
    // "Search Selected" and "Merge with Selected " arriving from the scope rule.
    void SearchWithin(TSearchKind kind);
    void MergeFound(const TBbsCollection& found);
    void DrawBoardLine(ui::Canvas& canvas, std::size_t index, bool selected);
};

class TBbsListWindow : public TCascadeWindow {
  public:
    // Cascaded and numbered with the other list windows; the list passes to
    // the window's view.
    TBbsListWindow(TAppContext& context, const ui::Rect& bounds, const std::string& title,
                   TBbsCollection list);

    // Makes the view on the interior, with the window's scroll bar, for a
    // list window whose view derives from TBbsListView.
    using TViewMaker = std::function<std::unique_ptr<TBbsListView>(
        const ui::Rect& bounds, ui::ScrollBar* bar, TBbsCollection list, TAppContext& context)>;
    TBbsListWindow(TAppContext& context, const ui::Rect& bounds, const std::string& title,
                   TBbsCollection list, const TViewMaker& makeView);

    ui::ScrollBar* ListBar = nullptr;
    TBbsListView* ListView = nullptr;

    void Draw(ui::Canvas& canvas) override;
};

// Whether a new list window would still fit in the cascade; when not, the
// user is told in an "Error" box.
bool RoomForListWindow(TAppContext& context);

// Inserts a list window on the whole desktop, taking the list over.
TBbsListWindow* OpenBoardListWindow(TAppContext& context, const std::string& title,
                                    TBbsCollection list);

// Hands a freshly loaded list to a new window with the title; a list that could not be loaded
// (nullopt) is the "BBS.DBF could not be opened" box instead. Room is asked for by the caller,
// before the load. A load cut short by a damaged table says so once, over the
// window that shows what could be read.
void OpenLoadedList(TAppContext& context, const std::string& title,
                    std::optional<TBbsCollection> loaded, const TLoadReport& report = {});

// Alt-L: every live board of bbs.dbf, by name.
void OpenAlphaWindow(TAppContext& context);

// A "Search Result" window on the list.
void OpenResultWindow(TAppContext& context, TBbsCollection list);

// The progress of one load of the board store: past a moment a "Loading" box
// shows the boards read of the table's count, until the load ends. A load
// cannot be stopped. The program registers it for every load of the store.
TStoreProgress LoadProgress(ui::Application& host, const TProgressTiming& timing = {});
TStoreProgress DefaultLoadProgress(ui::Application& host);
