/*
 * Produces the --changes command-line report and the board list that an export writes for --list
 * changes:DIR. RunChangesReport loads the earlier issue and compares it with the later one. It
 * sends a failure or any cut-short tables to standard error, writes the report to standard output,
 * and turns the outcome into a diff-style exit status. Issue values are converted from code page
 * 437 to UTF-8 and passed through Printable before printing. TChangesList lays the comparison's
 * boards out as row positions, with copies of the gone boards numbered after the later rows, and
 * builds a note callback that reads earlier values and gone boards' blurbs.
 */
#include "app/changes_report.h"

#include <cstdio>
#include <utility>

#include "app/startup.h"
#include "base/ascii.h"
#include "base/cp437.h"
#include "base/printable.h"
#include "model/blurb.h"
#include "model/current_store.h"

namespace {

// A value of the issue (code page 437) as the report prints it.
std::string Text(std::string_view cp437Text) {
    // Converts to UTF-8 before Printable, so Printable sees the characters the terminal will show.
    return Printable(cp437::ToUtf8(cp437Text));
}

std::string LowerName(TBoardColumnId column) {
    std::string name(kBoardColumns[column].name);
    // The column's table name, lowered with ASCII rules only, for the "    name: old → new" lines.
    for (char& c : name) c = ascii::Lower(c);
    return name;
}

std::string FolderText(const TIssue& issue) {
    // An issue with an empty folder is the current directory and is printed as "./".
    return Printable(issue.Dir().empty() ? std::string("./") : issue.Dir());
}

}  // namespace

std::string ChangesCountLine(const TIssueChanges& c) {
    return "Since " + Text(c.EarlierMonth) + ": " + std::to_string(c.New) + " new, " +
           std::to_string(c.Moved) + " moved, " + std::to_string(c.Changed) + " changed, " +
           std::to_string(c.Gone) + " gone";
}

std::string ChangesReportText(const TIssueChanges& c) {
    std::string out;
    // A single describer serves every board of the report.
    TChangeDescriber describer(c);
    for (const TBoardChange& b : c.Boards) {
        const TBbsRecord& board = c.Board(b);
        out += ChangeMarker(b.Kind);
        out += ' ' + Text(board.NAME.view());
        // A board with no number prints its name alone, without the two spaces.
        if (!board.NUMBER.empty()) out += "  " + Text(board.NUMBER.view());
        out += '\n';
        const TChangeDetails d = describer.Describe(b);
        // Each changed column gets one indented line, with an arrow between the earlier and later
        // value.
        for (const TColumnChange& col : d.Columns)
            out += "    " + LowerName(col.Column) + ": " + Text(col.Was) + " \u2192 " +
                   Text(col.Now) + "\n";
        for (const TBlurbLineChange& line : d.Lines)
            out += "    blurb " + std::to_string(line.Line + 1) + ": " + Text(line.Was) +
                   " \u2192 " + Text(line.Now) + "\n";
    }
    if (!c.BlurbsCompared()) {
        // If the earlier bbs.txt was read, the later one is the unreadable one. Otherwise the
        // earlier issue is named, even when neither could be read.
        const TIssue& missing = c.EarlierBlurbsRead ? c.LaterIssue : c.EarlierIssue;
        out += "Blurbs not compared: " + FolderText(missing) + " has no readable bbs.txt\n";
    }
    out += ChangesCountLine(c) + "\n";
    return out;
}

std::string CompareFailureLine(const TCompareResult& r, std::string_view earlierDir,
                               std::string_view laterDir) {
    std::string text;
    // An OS failure carries its own text. SameIssue names both folders as typed. Every other error
    // is prefixed with the folder the result names, when there is one.
    switch (r.Error) {
        case TCompareError::OsFailure:
            text = r.Failure.Text();
            break;
        case TCompareError::SameIssue:
            text = std::string(earlierDir) + " and " + std::string(laterDir) + ": " +
                   std::string(CompareErrorText(r.Error));
            break;
        default:
            text = (r.Folder.empty() ? std::string() : r.Folder + ": ") +
                   std::string(CompareErrorText(r.Error));
            break;
    }
    return "bbsview: " + Printable(text) + "\n";
}

std::string DamagedTablesLines(const TIssueChanges& c) {
    std::string out;
    // Checks the earlier issue first, then the later one, giving one line for each table that was
    // cut short.
    for (const auto& [issue, report] :
         {std::pair{&c.EarlierIssue, &c.EarlierReport}, std::pair{&c.LaterIssue, &c.LaterReport}}) {
        if (report->CutShort)
            out += "bbsview: " + FolderText(*issue) + ": " + DamagedTableText(report->BoardsRead) +
                   "\n";
    }
    return out;
}

int RunChangesReport(const TIssue& later, const std::string& earlierDir) {
    const TIssue earlier(DataDirFromArgument(earlierDir));
    const TCompareResult r = CompareIssues(earlier, later);
    // A comparison without changes failed outright: one error line and exit status 2.
    if (!r.Changes) {
        const std::string line =
            CompareFailureLine(r, earlierDir, later.Dir().empty() ? "./" : later.Dir());
        std::fputs(line.c_str(), stderr);
        return kExitTrouble;
    }
    // Damaged-table lines go to standard error before the report, but they do not stop it.
    const std::string damaged = DamagedTablesLines(*r.Changes);
    std::fputs(damaged.c_str(), stderr);
    const std::string report = ChangesReportText(*r.Changes);
    std::fwrite(report.data(), 1, report.size(), stdout);
    // Flushing first makes any buffered write error show up here, such as a closed pipe or a full
    // disk.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("bbsview: Standard output could not be written\n", stderr);
        return kExitTrouble;
    }
    // Damaged tables make the result trouble (2), even though a report was printed.
    if (!damaged.empty()) return kExitTrouble;
    return r.Changes->Empty() ? kExitNoChanges : kExitChanges;
}

// ---- the list an export writes ----

TChangesList::TChangesList(std::shared_ptr<const TIssueChanges> changes)
    : changes_(std::move(changes)) {
    // Gone boards are numbered after the later rows. With 500 later rows, the first gone board is
    // position 500 and the second is 501.
    const uint32_t base = changes_->Later->RowCount();
    positions_.reserve(changes_->Boards.size());
    for (const TBoardChange& b : changes_->Boards) {
        // UINT32_MAX in Later marks a board with no later row. That board is appended as a copy
        // from the comparison.
        if (b.Later != UINT32_MAX) {
            positions_.push_back(b.Later);
        } else {
            positions_.push_back(base + static_cast<uint32_t>(gone_.size()));
            gone_.push_back(std::make_unique<TBbsRecord>(changes_->Board(b)));
        }
    }
}

TBoardView TChangesList::Boards() const {
    // The view holds the addresses of gone_ and positions_, so this list must outlive it.
    return TBoardView(changes_->Later.get(), &gone_, positions_.data(), positions_.size());
}

TBoardNotes TChangesList::Notes() const {
    // The describer and the earlier blurb file are held by shared pointers captured in the
    // closure. The notes therefore keep working after this list object is gone.
    auto describer = std::make_shared<TChangeDescriber>(*changes_);
    // A gone board's INDEX points into the earlier issue's bbs.txt, not the
    // one of the issue the export reads.
    auto earlierBlurbs =
        std::make_shared<TBlurbFile>(changes_->EarlierIssue.Path(TIssueFile::Blurbs));
    // Index is a position in the comparison's board order, the same order Boards lists them in.
    return [changes = changes_, describer, earlierBlurbs](std::size_t index) {
        const TBoardChange& b = changes->Boards[index];
        TBoardNote note;
        note.Change = ChangeKindName(b.Kind);
        if (b.Kind == TChangeKind::Gone) {
            note.Blurb.emplace();
            const TBbsRecord& board = changes->Board(b);
            // A gone board with INDEX 0 has no blurb to read. Its Blurb is still set, but to an
            // empty list.
            if (board.INDEX != 0) {
                const TBlurbRecords records = earlierBlurbs->Read(board.INDEX);
                for (std::size_t k = 0; k < records.count; ++k)
                    note.Blurb->emplace_back(records.line[k]);
            }
        }
        const TChangeDetails d = describer->Describe(b);
        for (const TColumnChange& col : d.Columns) note.Was.emplace_back(col.Column, col.Was);
        // The earlier blurb is attached only when some blurb line differs.
        if (!d.Lines.empty()) note.WasBlurb = d.WasBlurb;
        return note;
    };
}
