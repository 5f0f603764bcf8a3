/*
 * Turns a comparison and one of its board changes into words: the changes window's title and the
 * lines of the "What changed" box. WhatChangedLines opens with a one-sentence verdict. For moved
 * and changed boards only, it adds DescribeChange's column differences and differing blurb lines,
 * each block after an empty line. ShowWhatChanged sizes a dialog to those lines within the
 * desktop, centres it and runs it modally with a scroll bar.
 */
#include "app/changes/what_changed.h"

#include <algorithm>
#include <memory>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/window.h"
#include "widgets/help_contexts.h"
#include "widgets/lines_text.h"

namespace {

// The name of a column and its two values under it, indented.
constexpr const char* kWas = "  was ";
constexpr const char* kNow = "  now ";


// Always joins the count and the word as given, with no plural handling: Counted(1, "new") gives
// "1 new".
std::string Counted(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

}  // namespace

std::string ChangesTitle(const TIssueChanges& c) {
    std::string title = "Since " + c.EarlierMonth + ": " + Counted(c.New, "new") + ", " +
                        Counted(c.Moved, "moved") + ", " + Counted(c.Changed, "changed") + ", " +
                        Counted(c.Gone, "gone");
    // The note goes at the end, after all four counts.
    if (!c.BlurbsCompared()) title += " (blurbs not compared)";
    return title;
}

std::vector<std::string> WhatChangedLines(const TIssueChanges& c, const TBoardChange& change) {
    std::vector<std::string> lines;
    switch (change.Kind) {
        case TChangeKind::New:
            lines.push_back("New: not in the issue of " + c.EarlierMonth + ".");
            // New and gone boards return before the details, so only moved and changed boards get
            // column and blurb blocks.
            return lines;
        case TChangeKind::Gone:
            lines.push_back("Gone: in the issue of " + c.EarlierMonth + ", not in this one.");
            return lines;
        case TChangeKind::Moved:
            lines.push_back("Moved: its number changed since " + c.EarlierMonth + ".");
            break;
        case TChangeKind::Changed:
            lines.push_back("Changed since " + c.EarlierMonth + ".");
            break;
    }
    const TChangeDetails details = DescribeChange(c, change);
    for (const TColumnChange& col : details.Columns) {
        lines.emplace_back();
        lines.emplace_back(kBoardColumns[col.Column].name);
        lines.push_back(kWas + col.Was);
        lines.push_back(kNow + col.Now);
    }
    for (const TBlurbLineChange& line : details.Lines) {
        lines.emplace_back();
        lines.push_back("Blurb line " + std::to_string(line.Line + 1));
        lines.push_back(kWas + line.Was);
        lines.push_back(kNow + line.Now);
    }
    // Stands in when the blurb is flagged as different but no differing lines were produced, so
    // the box still mentions the blurb.
    if (change.Blurb && details.Lines.empty()) {
        lines.emplace_back();
        lines.push_back("The blurb differs.");
    }
    return lines;
}

std::vector<std::string> NotListedLines(const TIssueChanges& c) {
    return {"Not among the changes since " + c.EarlierMonth + "."};
}

void ShowWhatChanged(ui::Application& host, const std::string& boardName,
                     std::vector<std::string> lines) {
    // Without a desktop the box is laid out for an 80 by 23 screen.
    const ui::Point room =
        host.GetDesktop() != nullptr ? host.GetDesktop()->Size() : ui::Point{80, 23};
    // A blurb line (70) after its indent fits inside, as does the title.
    const int width = std::min(78, std::max(room.x, 20));
    // Two borders plus the lines. Three lines give the minimum of 5, and 40 lines on a 23-row
    // desktop give 23, leaving the text to scroll.
    const int height = std::clamp(static_cast<int>(lines.size()) + 2, 5, std::max(room.y, 5));
    // Centred. On a screen narrower than the box, the left edge is held at 0 rather than going
    // negative.
    const int left = std::max(0, (room.x - width) / 2);
    const int top = std::max(0, (room.y - height) / 2);
    ui::Dialog box(ui::Rect(left, top, left + width, top + height), "What changed: " + boardName);
    ui::ScrollBar* bar = box.StandardScrollBar(true);
    box.Insert(
        std::make_unique<TLinesText>(ui::Rect(1, 1, width - 1, height - 1), bar, std::move(lines)));
    box.helpCtx = hcDialog;
    host.ExecView(box);
}
