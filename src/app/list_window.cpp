/*
 * Draws and drives a board list window: a scrolling view of a TBbsCollection with a moving bar,
 * find as you type, jumps by letter, sorting, and searching and merging within the list. It also
 * holds the functions that open such windows and show load progress. TBbsListView keeps two
 * positions in step with the scroller's top index: CurrentIndex, the board under the bar, and
 * CursorRow, that board's 1-based row on the page. FollowPage and MoveTo bring them back into
 * agreement after a scroll. Keys go through HandleKey, which gives an open find line the first
 * chance. TBbsListWindow frames the view and writes the find, sort and position labels into its
 * bottom edge.
 */
#include "app/list_window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "app/board_lists.h"
#include "app/export_scope.h"
#include "app/info_windows.h"
#include "app/search/search_ui.h"
#include "base/ascii.h"
#include "base/fixed_width.h"
#include "base/letter_case.h"
#include "export/export.h"
#include "model/commands.h"
#include "ui/app.h"
#include "widgets/help_contexts.h"
#include "widgets/message_box.h"
#include "widgets/picker.h"

namespace {

// Longer than any name: more could never match.
constexpr std::size_t kFindTextMax = 64;

// Shows the sort columns by title for the "Sort by" picker. An item outside kSortColumns shows as
// empty.
class TSortListBox : public TPickListBox {
  public:
    using TPickListBox::TPickListBox;
    std::string GetText(int item, int) const override {
        if (item < 0 || static_cast<std::size_t>(item) >= kSortColumns.size()) return {};
        return std::string(SortColumnTitle(kSortColumns[static_cast<std::size_t>(item)]));
    }
};

}  // namespace

// Fills a fixed-width line that carries no terminator. The marker goes in column 0, the name from
// column 1 for 30, the number from 32 for 16, and the sysop from 49 for 35. A board with a nonzero
// INDEX is marked '*'.
void ComposeBoardLine(const TBbsRecord& board, char (&line)[kBoardLineWidth]) {
    std::memset(line, ' ', sizeof line);
    if (board.INDEX != 0) line[0] = '*';
    WriteFixed(line + 1, board.NAME, 30);
    WriteFixed(line + 32, board.NUMBER, 16);
    WriteFixed(line + 49, board.SYSOP, 35);
}

bool StartsWithLetter(const TBbsRecord& board, uint8_t letter) {
    // An empty name starts with no letter. Otherwise both sides are raised to ASCII upper case, so
    // the match ignores case.
    if (board.NAME.empty()) return false;
    return ascii::Upper(static_cast<uint8_t>(board.NAME[0])) == ascii::Upper(letter);
}

// ---- TBbsListView ----

TBbsListView::TBbsListView(const ui::Rect& bounds, ui::ScrollBar* vBar, TBbsCollection list,
                           TAppContext& context)
    : ui::Scroller(bounds, nullptr, vBar), Boards(std::move(list)), context_(context) {
    // The view grows right and down with its window.
    growMode = ui::gfGrowHiX | ui::gfGrowHiY;
    helpCtx = hcBbsList;
    // The scroller's vertical limit is the board count, one row per board.
    SetLimit(0, static_cast<int>(Boards.Count()));
}

int TBbsListView::PageHeight() const {
    // At least one row, so a collapsed view still pages by one board and keeps a row for the bar.
    return std::max(Size().y, 1);
}

std::size_t TBbsListView::FirstWithLetter(uint8_t letter) const {
    const std::size_t n = Boards.Count();
    // A character that is not a letter finds nothing. As everywhere here, n means none.
    if (!ascii::IsLetter(letter)) return n;
    // In any order other than by name, a scan in list order finds the first board with that
    // letter.
    if (!Boards.ByName()) {
        const TBoardView boards = Boards.Items();
        for (std::size_t i = 0; i < n; ++i)
            if (StartsWithLetter(*boards[i], letter)) return i;
        return n;
    }
    // Names sort byte by byte, so the capital and the small letter each head
    // a run of their own; the earlier run's first board is the one wanted.
    std::size_t best = n;
    for (const char c :
         {static_cast<char>(ascii::Upper(letter)), static_cast<char>(ascii::Upper(letter) + 32)}) {
        // For 'b' this looks up "B" and then "b", since Upper+32 is the small letter in ASCII.
        // LowerBound can land on a board with a later letter when no name has this one; the
        // StartsWithLetter check rules that case out.
        const std::size_t i = Boards.LowerBound(std::string_view(&c, 1));
        if (i < n && StartsWithLetter(Boards.At(i), letter)) best = std::min(best, i);
    }
    return best;
}

void TBbsListView::FollowPage() {
    // When the current board has left the page, for example after the scroll bar or the wheel
    // moved it, the bar moves to the top row's board. CursorRow is then recomputed from the index.
    const std::size_t top = TopIndex();
    const std::size_t h = static_cast<std::size_t>(PageHeight());
    if (CurrentIndex < top || CurrentIndex >= top + h) CurrentIndex = top;
    CursorRow = static_cast<int>(CurrentIndex - top) + 1;
}

void TBbsListView::MoveTo(std::size_t index, long top) {
    // The top is clamped so the last page is full. For example, with 100 boards and a 20-row page,
    // a top of 95 becomes 80, and index 95 then sits on row 16.
    const long maxTop = std::max(static_cast<long>(Boards.Count()) - PageHeight(), 0L);
    top = std::clamp(top, 0L, maxTop);
    CurrentIndex = index;
    ScrollTo(0, static_cast<int>(top));
    CursorRow = static_cast<int>(static_cast<long>(index) - top) + 1;
}

void TBbsListView::RemoveCurrent() {
    const std::size_t n = Boards.Count();
    if (n < 2) return;  // a list never loses its last board
    // When the last board is removed, the bar moves up one. If it was on the top row, the page
    // scrolls so that the new last board shows there; FollowPage then fixes CursorRow.
    const bool wasLast = CurrentIndex == n - 1;
    Boards.AtRemove(CurrentIndex);
    // The limit shrinks with the list before the bar is placed again.
    SetLimit(0, static_cast<int>(n - 1));
    if (wasLast) {
        --CurrentIndex;
        if (CursorRow == 1) ScrollTo(0, static_cast<int>(CurrentIndex));
    }
    FollowPage();
}

void TBbsListView::ShowFromTop() {
    // Closes the find line, sets the limit to the new count, and puts the bar on the first board
    // at the top of the page.
    find_.open = false;
    SetLimit(0, static_cast<int>(Boards.Count()));
    MoveTo(0, 0);
}

void TBbsListView::SearchWithin(TSearchKind kind) {
    std::optional<TBbsCollection> found;
    // A keyword in a blurb is looked for where the board's blurb lies.
    TOtherBlurbs other;
    // When OtherBlurbIssue names an issue, the search is given that issue's bbs.txt path. It is
    // also given a test, through BlurbIssueOf, of which boards take their blurb from that file.
    if (const TIssue* o = OtherBlurbIssue()) {
        other.path = o->Path(TIssueFile::Blurbs);
        other.reads = [this, o](const TBbsRecord& b) { return &BlurbIssueOf(b) == o; };
    }
    if (!SearchBoards(context_.Host, kind, found, &Boards, context_.Issue, std::move(other)))
        return;  // the list stays as it was
    // The boards found stand in this list's order already.
    Boards = std::move(*found);
    ShowFromTop();
}

void TBbsListView::MergeFound(const TBbsCollection& found) {
    // The merge goes by name; a sorted list is sorted again afterwards.
    Boards.MergeCopies(found);
    // A list sorted by name, in ascending order, is already in merge order, so only the other
    // sorts are done again. An unsorted list keeps the merge's order.
    if (sortedBy_ && (*sortedBy_ != TSortColumn::Name || descending_))
        Boards.SortBy(*sortedBy_, descending_);
    ShowFromTop();
}

void TBbsListView::SortBoards(TSortColumn column) {
    // Choosing the same column again flips the direction, and a new column starts ascending. For
    // example, Name, Name, Sysop gives ascending, reversed, ascending.
    descending_ = sortedBy_ == column && !descending_;
    sortedBy_ = column;
    Boards.SortBy(column, descending_);
    ShowFromTop();
}

void TBbsListView::ChooseSort() {
    // One picker row per sort column. The box's bottom follows the list: kTop plus the list's
    // bottom plus 2. Both button places are fixed.
    const ui::Rect list(2, 2, 16, 2 + static_cast<int>(kSortColumns.size()));
    constexpr int kTop = 4;
    const TPickerLayout layout{"Sort by", ui::Rect(5, kTop, 35, kTop + list.b.y + 2),
                               ui::Rect(18, 2, 28, 4), ui::Rect(18, 5, 28, 7)};
    const int chosen = RunPicker(context_.Host, layout, std::make_unique<TSortListBox>(list),
                                 static_cast<int>(kSortColumns.size()));
    // A negative result means the picker was cancelled and the list stays as it was.
    if (chosen >= 0) SortBoards(kSortColumns[static_cast<std::size_t>(chosen)]);
}

std::string TBbsListView::PositionLabel() const {
    const std::size_t n = Boards.Count();
    // A 1-based position. For example, the bar on the first of 12 boards gives "1/12", and an
    // empty list shows "0/0".
    return std::to_string(n == 0 ? 0 : CurrentIndex + 1) + "/" + std::to_string(n);
}

std::string TBbsListView::SortLabel() const {
    if (!sortedBy_) return {};
    return "by " + std::string(SortColumnTitle(*sortedBy_)) + (descending_ ? ", reversed" : "");
}

std::string TBbsListView::FindLabel() const {
    std::string label;
    if (find_.open) label = "/" + find_.text;
    // A failed find shows "not found" on its own, or two spaces after the typed text.
    if (find_.failed) label += label.empty() ? "not found" : "  not found";
    return label;
}

// ---- find as you type ----

void TBbsListView::ShowIndex(std::size_t index) {
    // A board already on the page is reached by moving the bar alone. Otherwise the page scrolls
    // to put the board on the top row, or as near as MoveTo's clamp allows at the end of the list.
    const std::size_t top = TopIndex();
    if (index >= top && index < top + static_cast<std::size_t>(PageHeight())) {
        CurrentIndex = index;
        CursorRow = static_cast<int>(index - top) + 1;
    } else {
        MoveTo(index, static_cast<long>(index));
    }
}

void TBbsListView::FindFrom(std::size_t from, bool backward) {
    // FindNamePart returns Count() when nothing matches. Then only the failed mark is set and the
    // bar stays where it is.
    const std::size_t i = Boards.FindNamePart(find_.folded, from, backward);
    find_.failed = i >= Boards.Count();
    if (!find_.failed) ShowIndex(i);
}

TKeyUse TBbsListView::OpenFind() {
    // Starts from empty text and clear marks, and keeps the bar's and the page's places so that
    // Esc, or erasing all the text, can go back there.
    find_ = TFind{};
    find_.open = true;
    find_.origin = CurrentIndex;
    find_.originTop = TopIndex();
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::FindAgain(bool backward) {
    const std::size_t n = Boards.Count();
    // With nothing typed yet, F3 has nothing to look for.
    if (find_.folded.empty()) return TKeyUse::Taken;
    if (n == 0) {
        find_.failed = true;
        return TKeyUse::Taken;
    }
    // Looks again from one board past the current one, in the direction asked. Backward starts at
    // CurrentIndex + n - 1 rather than CurrentIndex - 1, so index 0 never goes below zero.
    FindFrom(backward ? CurrentIndex + n - 1 : CurrentIndex + 1, backward);
    // showMatch keeps the match highlighted after the find line has closed.
    find_.showMatch = !find_.failed;
    return TKeyUse::Taken;
}

std::optional<TKeyUse> TBbsListView::FindLineKey(const ui::KeyEvent& key) {
    const bool plain = (key.mods & (ui::kmAlt | ui::kmCtrl)) == 0;
    // A typed character without Alt adds to the text, and its folded form keeps the folded copy in
    // step for matching that ignores case.
    if (key.key == ui::Key::Char && (key.mods & ui::kmAlt) == 0) {
        // Control characters, Ctrl with a key included, are never typed in.
        if (!plain || key.ch < 0x20 || key.ch == 0x7F) return TKeyUse::Taken;
        // At kFindTextMax characters, further typing is taken but adds nothing.
        if (find_.text.size() >= kFindTextMax) return TKeyUse::Taken;
        find_.text += static_cast<char>(key.ch);
        find_.folded += static_cast<char>(letter_case::Fold(key.ch));
        // The current board may hold the longer text still.
        FindFrom(CurrentIndex, false);
        return TKeyUse::Taken;
    }
    if (!plain) return std::nullopt;
    switch (key.key) {
        case ui::Key::Backspace:
            if (find_.text.empty()) return TKeyUse::Taken;
            find_.text.pop_back();
            find_.folded.pop_back();
            // Erasing the last character goes back to where the find began. Otherwise the shorter
            // text is looked for again from the origin, so the bar can move back up the list.
            if (find_.text.empty()) {
                find_.failed = false;
                MoveTo(std::min(find_.origin, Boards.Count()), static_cast<long>(find_.originTop));
            } else {
                FindFrom(find_.origin, false);
            }
            return TKeyUse::Taken;
        // Enter keeps the board found and closes the line.
        case ui::Key::Enter:
            find_.open = false;
            find_.failed = false;
            return TKeyUse::Taken;
        // Esc closes the line and goes back to the board and page the find started from.
        case ui::Key::Esc:
            find_.open = false;
            find_.failed = false;
            MoveTo(std::min(find_.origin, Boards.Count()), static_cast<long>(find_.originTop));
            return TKeyUse::Taken;
        case ui::Key::F3:
            // Shift-F3 looks backward, plain F3 forward.
            return FindAgain(key.mods == ui::kmShift);
        // Other plain keys do not belong to the find line: nullopt lets HandleKey close the line
        // and handle the key as usual.
        default:
            return std::nullopt;
    }
}

TKeyUse TBbsListView::OnChar(uint8_t ch) {
    const std::size_t n = Boards.Count();
    // Space shows the current board's blurb, from the issue that BlurbIssueOf picks.
    if (ch == ' ') {
        if (n > 0) {
            const TBbsRecord& board = Boards.At(CurrentIndex);
            ShowBoardBlurb(context_.Host, BlurbIssueOf(board), board);
        }
    } else if (ascii::IsLetter(ch)) {
        const std::size_t i = FirstWithLetter(ch);
        // A letter puts the first board with that letter on the top row, or as near as MoveTo's
        // clamp allows.
        if (i < n) MoveTo(i, static_cast<long>(i));
    }
    return TKeyUse::PassedOn;  // characters go on; the scroll bar ignores them
}

TKeyUse TBbsListView::Down() {
    // At the last board, Down is taken and nothing moves.
    if (CurrentIndex + 1 >= Boards.Count()) return TKeyUse::Taken;
    ++CurrentIndex;
    // On the last row the scroll bar takes the key and scrolls the new
    // current board onto that row.
    if (CursorRow >= PageHeight()) return TKeyUse::PassedOn;
    ++CursorRow;
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::Up() {
    if (CurrentIndex == 0) return TKeyUse::Taken;
    --CurrentIndex;
    // On the top row, Up is passed on to the scroll bar, as Down is on the last row.
    if (CursorRow <= 1) return TKeyUse::PassedOn;
    --CursorRow;
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::PageDown() {
    const std::size_t h = static_cast<std::size_t>(PageHeight());
    // Pages only when a full page remains below. For example, with 50 boards, a 20-row page and
    // the bar on index 35, 20 < 15 fails and nothing moves. Otherwise the bar keeps its row: index
    // 10 on row 3 goes to index 30 with the top at 28.
    if (h < Boards.Count() - CurrentIndex) {
        const std::size_t i = CurrentIndex + h;
        MoveTo(i, static_cast<long>(i) - CursorRow + 1);
    }
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::PageUp() {
    const std::size_t h = static_cast<std::size_t>(PageHeight());
    // Mirrors PageDown: the bar moves only when a whole page lies above it, and it keeps its row.
    if (CurrentIndex >= h) {
        const std::size_t i = CurrentIndex - h;
        MoveTo(i, static_cast<long>(i) - CursorRow + 1);
    }
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::Home() {
    MoveTo(0, 0);
    // The key is passed on after the move.
    return TKeyUse::PassedOn;
}

TKeyUse TBbsListView::End() {
    const std::size_t n = Boards.Count();
    if (n > 0) MoveTo(n - 1, static_cast<long>(n - 1));
    return TKeyUse::PassedOn;
}

TKeyUse TBbsListView::Info() {
    if (!Boards.Empty()) ShowBoardInfo(context_.Host, Boards.At(CurrentIndex));
    return TKeyUse::PassedOn;
}

TKeyUse TBbsListView::Close() {
    // Reaches the front window, this one, through the application.
    ui::Message(TopView(), ui::evCommand, ui::cmClose);
    return TKeyUse::PassedOn;
}

TKeyUse TBbsListView::Remove() {
    RemoveCurrent();
    return TKeyUse::Taken;
}

TKeyUse TBbsListView::HandleKey(const ui::KeyEvent& key) {
    struct TBinding {
        ui::Key key;
        TKeyUse (TBbsListView::*act)();
    };
    // The plain keys, pressed with no modifier, and the methods they run. Each method says whether
    // the key is used up.
    static constexpr TBinding kBindings[] = {
        {ui::Key::Down, &TBbsListView::Down},     {ui::Key::Up, &TBbsListView::Up},
        {ui::Key::PgDn, &TBbsListView::PageDown}, {ui::Key::PgUp, &TBbsListView::PageUp},
        {ui::Key::Home, &TBbsListView::Home},     {ui::Key::End, &TBbsListView::End},
        {ui::Key::Enter, &TBbsListView::Info},    {ui::Key::Esc, &TBbsListView::Close},
        {ui::Key::Del, &TBbsListView::Remove},
    };
    // An open find line sees every key first. A key it does not take closes the line.
    if (find_.open) {
        if (const std::optional<TKeyUse> use = FindLineKey(key)) return *use;
        find_.open = false;  // any other key keeps the place and acts as ever
    }
    // Any key the find line does not take clears the not-found mark and the highlight that was
    // kept.
    find_.failed = false;
    find_.showMatch = false;
    // F3 and Shift-F3 repeat the last find even when the line is closed.
    if (key.key == ui::Key::F3 && (key.mods == 0 || key.mods == ui::kmShift))
        return FindAgain(key.mods == ui::kmShift);
    if (key.key == ui::Key::Char) {
        // Characters typed with Alt or Ctrl go on, for the menus.
        if ((key.mods & (ui::kmAlt | ui::kmCtrl)) != 0) return TKeyUse::PassedOn;
        if (key.ch == '/') return OpenFind();
        return OnChar(key.ch);
    }
    // Keys with modifiers, other than F3 and Shift-F3, are passed on, so a bound key pressed with
    // Ctrl or Shift never acts here.
    if (key.mods != 0) return TKeyUse::PassedOn;
    for (const TBinding& b : kBindings)
        if (b.key == key.key) return (this->*b.act)();
    return TKeyUse::PassedOn;
}

void TBbsListView::HandleEvent(ui::Event& event) {
    // The scroller handles the event first, so the page may have moved before the steps below.
    ui::Scroller::HandleEvent(event);
    switch (event.what) {
        case ui::evKeyDown:
            // The page may have scrolled since the last drawing.
            FollowPage();
            // Only a key the view took is cleared. Keys passed on go on to the scroll bar and the
            // window.
            if (HandleKey(event.key) == TKeyUse::Taken) ClearEvent(event);
            break;
        case ui::evMouseDown: {
            find_.open = false;
            find_.failed = false;
            FollowPage();
            // The row clicked picks the board: row 0 is the top board, and a row above the view
            // counts as 0. A click below the last board only closes the find line.
            const int row = MakeLocal(event.mouse.where).y;
            const std::size_t i = TopIndex() + static_cast<std::size_t>(std::max(row, 0));
            const bool right = (event.mouse.buttons & ui::mbRight) != 0;
            ClearEvent(event);
            if (i >= Boards.Count()) break;
            CurrentIndex = i;
            CursorRow = row + 1;
            // The right button shows the board's blurb, the left its information.
            if (right) {
                ShowBoardBlurb(context_.Host, BlurbIssueOf(Boards.At(i)), Boards.At(i));
            } else {
                ShowBoardInfo(context_.Host, Boards.At(i));
            }
            break;
        }
        case ui::evCommand:
            if (event.command == cmExportSelected) {
                // "Selected" in the Verify box: this window's own list, in name order.
                const auto format = static_cast<TExportFormat>(event.infoWord);
                ClearEvent(event);
                if (const std::optional<TExportOutcome> outcome =
                        RunExport(context_, format, Boards.Items()))
                    ReportExport(context_.Host, *outcome);
                break;
            }
            // cmSearchSelected brings the search kind in infoWord, and the list narrows to the
            // boards it finds.
            if (event.command == cmSearchSelected) {
                const auto kind = static_cast<TSearchKind>(event.infoWord);
                ClearEvent(event);
                SearchWithin(kind);
                break;
            }
            if (event.command == cmMergeSelected) {
                // Read before ClearEvent, which names this view in infoPtr.
                const auto* found = static_cast<const TBbsCollection*>(event.infoPtr);
                ClearEvent(event);
                if (found != nullptr) MergeFound(*found);
                break;
            }
            if (event.command == cmSortBy) {
                ClearEvent(event);
                ChooseSort();
                break;
            }
            // The Info and Blurb commands act on the board under the bar, once FollowPage has
            // brought the bar back onto the page.
            if (event.command == cmInfo || event.command == cmBlurb) {
                const bool info = event.command == cmInfo;
                ClearEvent(event);
                if (Boards.Empty()) break;
                FollowPage();
                if (info) {
                    ShowBoardInfo(context_.Host, Boards.At(CurrentIndex));
                } else {
                    const TBbsRecord& board = Boards.At(CurrentIndex);
                    ShowBoardBlurb(context_.Host, BlurbIssueOf(board), board);
                }
            }
            break;
        default:
            break;
    }
}

// The issue whose bbs.txt holds a board's blurb. Here it is always the context's issue, whatever
// the board.
const TIssue& TBbsListView::BlurbIssueOf(const TBbsRecord& /*board*/) const {
    return context_.Issue;
}

// The mark for the first column: '*' for a board with a nonzero INDEX.
char TBbsListView::MarkerOf(const TBbsRecord& board, std::size_t /*index*/) const {
    return board.INDEX != 0 ? '*' : ' ';
}

// Draws one row of the page. An index above the page, or below the canvas, draws nothing. A row
// past the end of the list is filled with blanks in the row's colours.
void TBbsListView::DrawBoardLine(ui::Canvas& canvas, std::size_t index, bool selected) {
    const std::size_t top = TopIndex();
    if (index < top) return;
    const int row = static_cast<int>(index - top);
    if (row >= canvas.Height()) return;
    const uint8_t attr = Attr(selected ? ui::Role::ScrollerSelected : ui::Role::ScrollerText);
    canvas.Fill(ui::Rect(0, row, canvas.Width(), row + 1), ' ', attr);
    if (index >= Boards.Count()) return;
    char line[kBoardLineWidth];
    const TBbsRecord& board = Boards.At(index);
    ComposeBoardLine(board, line);
    // MarkerOf's mark replaces the one ComposeBoardLine wrote.
    line[0] = MarkerOf(board, index);
    canvas.Text(0, row, std::string_view(line, sizeof line), attr, canvas.Width());
    // The highlight goes only on the bar's line, only while the find line is open or a found match
    // is kept shown, and only when some text has been typed.
    if (!selected || (!find_.open && !find_.showMatch) || find_.folded.empty()) return;
    // The match is found again in the name. Its place plus one, for the marker column, gives the
    // screen column, and the matched part takes the list's plain colours against the bar's.
    const std::size_t at = letter_case::FindFolded(board.NAME.view(), find_.folded);
    if (at == std::string_view::npos) return;
    // The part of the name that matched, in the list's plain colours.
    const uint8_t match = Attr(ui::Role::ScrollerText);
    for (std::size_t k = 0; k < find_.folded.size(); ++k)
        canvas.SetAttr(1 + static_cast<int>(at + k), row, match);
}

void TBbsListView::Draw(ui::Canvas& canvas) {
    // FollowPage runs first, so the bar is on a visible row before the page is drawn.
    FollowPage();
    const std::size_t top = TopIndex();
    for (int row = 0; row < canvas.Height(); ++row) {
        const std::size_t i = top + static_cast<std::size_t>(row);
        DrawBoardLine(canvas, i, i == CurrentIndex);
    }
}

// ---- TBbsListWindow ----

TBbsListWindow::TBbsListWindow(TAppContext& context, const ui::Rect& bounds,
                               const std::string& title, TBbsCollection list)
    : TBbsListWindow(context, bounds, title, std::move(list),
                     [](const ui::Rect& r, ui::ScrollBar* bar, TBbsCollection l, TAppContext& c) {
                         // The plain view; the other constructor accepts any maker that builds
                         // one.
                         return std::make_unique<TBbsListView>(r, bar, std::move(l), c);
                     }) {}

TBbsListWindow::TBbsListWindow(TAppContext& context, const ui::Rect& bounds,
                               const std::string& title, TBbsCollection list,
                               const TViewMaker& makeView)
    : TCascadeWindow(context.Windows, bounds, title) {
    ListBar = StandardScrollBar(true);
    const ui::Point s = Size();
    // The view fills the frame's inside and scrolls with ListBar; makeView decides the view's
    // class.
    ListView =
        Insert(makeView(ui::Rect(1, 1, s.x - 1, s.y - 1), ListBar, std::move(list), context));
}

void TBbsListWindow::Draw(ui::Canvas& canvas) {
    ui::Window::Draw(canvas);
    if (ListView == nullptr) return;
    // The bottom frame: the find line from the left, the position at the
    // right before the resize corner, the sort label just left of it when
    // there is room.
    const ui::Point s = Size();
    const int y = s.y - 1;
    const uint8_t attr =
        Attr(GetState(ui::sfActive) ? ui::Role::FrameActive : ui::Role::FramePassive);
    const std::string position = " " + ListView->PositionLabel() + " ";
    // The position ends three columns from the right edge. For example, width 60 and " 3/12 " (6
    // characters) give x 51. When that leaves less than column 2, no label is drawn.
    const int positionX = s.x - 3 - static_cast<int>(position.size());
    if (positionX < 2) return;
    canvas.Text(positionX, y, position, attr);
    int findEnd = 2;
    std::string find = ListView->FindLabel();
    if (!find.empty()) {
        // The room from column 2 up to the position, less the two padding spaces and a gap of one.
        // With the position at 51, that is 46 characters.
        const int room = positionX - 1 - 2 - 2;
        if (room <= 0) return;
        // A text wider than the room shows its end, where the typing is.
        if (static_cast<int>(find.size()) > room) find = find.substr(find.size() - room);
        find = " " + find + " ";
        canvas.Text(2, y, find, attr);
        findEnd = 2 + static_cast<int>(find.size());
    }
    const std::string sort = ListView->SortLabel();
    if (sort.empty()) return;
    const std::string label = " " + sort + " ";
    // The sort label ends one column left of the position, and is drawn only when it starts right
    // of the find label's end.
    const int sortX = positionX - 1 - static_cast<int>(label.size());
    if (sortX > findEnd) canvas.Text(sortX, y, label, attr);
}

// ---- openers ----

bool RoomForListWindow(TAppContext& context) {
    // Whether another cascade window fits. Callers ask before doing any work.
    return RoomForCascadeWindow(context.Host, context.Windows);
}

TBbsListWindow* OpenBoardListWindow(TAppContext& context, const std::string& title,
                                    TBbsCollection list) {
    ui::Desktop& desktop = context.Desktop();
    // Built over the desktop's whole extent and inserted there; the pointer returned is the one
    // Insert gives back.
    return desktop.Insert(
        std::make_unique<TBbsListWindow>(context, desktop.Extent(), title, std::move(list)));
}

void OpenLoadedList(TAppContext& context, const std::string& title,
                    std::optional<TBbsCollection> loaded, const TLoadReport& report) {
    // With no list, a failure of the system ends the run; any other failure shows the open error.
    if (!loaded) {
        if (report.Failure) return EndRunWith(context.Host, report.Failure);
        ShowErrorBox(context.Host, kBbsOpenError);
        return;
    }
    OpenBoardListWindow(context, title, std::move(*loaded));
    // The damaged-table box comes after the window has opened, so it shows over it.
    if (report.CutShort) ShowErrorBox(context.Host, DamagedTableText(report.BoardsRead));
}

void OpenAlphaWindow(TAppContext& context) {
    // Asked first, so that a refused window costs no load.
    if (!RoomForListWindow(context)) return;
    TLoadReport report;
    std::optional<TBbsCollection> list = LoadAlphaList(context.Issue, &report);
    OpenLoadedList(context, "Alphabetic Listing", std::move(list), report);
}

void OpenResultWindow(TAppContext& context, TBbsCollection list) {
    // Search results are already loaded, so only the room is checked.
    if (!RoomForListWindow(context)) return;
    OpenBoardListWindow(context, "Search Result", std::move(list));
}

// ---- loads ----

TStoreProgress LoadProgress(ui::Application& host, const TProgressTiming& timing) {
    // The box is made on the first report, when the table's count is known,
    // and goes with the function when the load is over.
    auto box = std::make_shared<std::unique_ptr<TProgress>>();
    // The shared pointer lets every copy of the function use one box, which goes when the last
    // copy goes. host is held by reference and must outlive the function.
    return [box, &host, timing](uint64_t done, uint64_t total) {
        // The total of the first report sets the box's count; totals in later reports do not
        // change it.
        if (!*box) *box = std::make_unique<TProgress>(host, "Loading", total, "", timing);
        (*box)->Update(done);
    };
}

TStoreProgress DefaultLoadProgress(ui::Application& host) {
    // LoadProgress with the default timing.
    return LoadProgress(host);
}
