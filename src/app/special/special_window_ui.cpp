#include "app/special/special_window_ui.h"

#include <sys/stat.h>

#include <memory>
#include <utility>

#include "app/special/special_export_ui.h"
#include "export/export.h"
#include "model/commands.h"
#include "table/dbf_table.h"
#include "ui/app.h"
#include "widgets/message_box.h"

namespace {

// Whether anything is at the path (links followed): what is there but is no
// regular file (a folder, a FIFO) is a file that cannot be opened, not a
// missing one.
bool Present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Light grey on black: every line on a monochrome screen.
constexpr uint8_t kMonoAttr = 0x07;

}  // namespace

// ---- TSpecialListBox ----

TSpecialListBox::TSpecialListBox(const ui::Rect& bounds,
                                 const std::vector<TSpecialIndexEntry>& entries)
    : TPickListBox(bounds), entries_(entries) {}

std::string TSpecialListBox::GetText(int item, int) const {
    if (item < 0 || static_cast<std::size_t>(item) >= entries_.size()) return {};
    return entries_[static_cast<std::size_t>(item)].Title;
}

// ---- TSpecialScroller ----

TSpecialScroller::TSpecialScroller(const ui::Rect& bounds, ui::ScrollBar* vBar, TSpecialLines lines,
                                   TIssue issue)
    : ui::Scroller(bounds, nullptr, vBar), lines_(std::move(lines)), issue_(std::move(issue)) {
    SetLimit(Size().x, static_cast<int>(lines_.size()));
}

void TSpecialScroller::Draw(ui::Canvas& canvas) {
    const bool mono = App() != nullptr && App()->Monochrome();
    // Rows past the end take the last line's colour; a list without lines
    // shows the window's own.
    uint8_t below = lines_.empty() ? Attr(ui::Role::ScrollerText) : lines_.back().Attr;
    if (mono) below = kMonoAttr;
    const std::size_t top = static_cast<std::size_t>(Delta().y);
    const int width = canvas.Width();
    for (int row = 0; row < canvas.Height(); ++row) {
        const std::size_t i = top + static_cast<std::size_t>(row);
        const ui::Rect line(0, row, width, row + 1);
        if (i >= lines_.size()) {
            canvas.Fill(line, ' ', below);
            continue;
        }
        const uint8_t attr = mono ? kMonoAttr : lines_[i].Attr;
        canvas.Fill(line, ' ', attr);
        canvas.Text(0, row, lines_[i].Text.view(), attr, width);
    }
}

void TSpecialScroller::HandleEvent(ui::Event& event) {
    ui::Scroller::HandleEvent(event);
    if (event.what == ui::evKeyDown && event.key.mods == 0) {
        switch (event.key.key) {
            case ui::Key::Esc:
                ClearEvent(event);
                // Reaches the front window, this one, through the application.
                ui::Message(TopView(), ui::evCommand, ui::cmClose);
                break;
            // The scroll bar knows the arrows and pages; the ends are ours.
            case ui::Key::Home:
                ClearEvent(event);
                ScrollTo(Delta().x, 0);
                break;
            case ui::Key::End:
                ClearEvent(event);
                ScrollTo(Delta().x, static_cast<int>(lines_.size()));
                break;
            default:
                break;
        }
    } else if (event.what == ui::evCommand && event.command == cmExportSelected) {
        // "Selected" in the Verify box: only the plain text applies to a
        // list of lines; the other formats are for boards.
        const bool ascii = static_cast<TExportFormat>(event.infoWord) == TExportFormat::Ascii;
        ClearEvent(event);
        ui::Application* app = App();
        if (app == nullptr) return;
        if (ascii) {
            ExportSpecial(*app, lines_, issue_);
        } else {
            ShowErrorBox(*app, "Nothing to Export !");
        }
    }
}

// ---- TSpecialWindow ----

TSpecialWindow::TSpecialWindow(TWindowRegistry& windows, const ui::Rect& bounds,
                               const std::string& title, TSpecialLines lines, TIssue issue)
    : TCascadeWindow(windows, bounds, title) {
    growMode = ui::gfGrowHiX | ui::gfGrowHiY;
    palette = ui::PaletteKind::Cyan;
    Bar = StandardScrollBar(true);
    const ui::Point s = Size();
    Scroller = Insert(std::make_unique<TSpecialScroller>(ui::Rect(1, 1, s.x - 1, s.y - 1), Bar,
                                                         std::move(lines), std::move(issue)));
    Scroller->growMode = growMode;
}

// ---- openers ----

void ShowSpecialLists(ui::Application& app, TWindowRegistry& windows, const TIssue& issue) {
    // Asked first: a list that cannot get a window is no choice.
    if (!RoomForCascadeWindow(app, windows)) return;
    const std::string path = issue.Path(TIssueFile::SpecialIndex);
    if (!Present(path)) {
        ShowErrorBox(app, kSpecialIndexMissing);
        return;
    }
    const auto entries = ReadSpecialIndex(path);
    if (!entries) {
        ShowErrorBox(app, kSpecialIndexUnreadable);
        return;
    }
    if (entries->empty()) {
        ShowErrorBox(app, kNoSpecialLists);
        return;
    }
    const TPickerLayout layout{"Choose Option", ui::Rect(5, 3, 63, 16), ui::Rect(45, 2, 55, 4),
                               ui::Rect(45, 5, 55, 7)};
    const int chosen =
        RunPicker(app, layout, std::make_unique<TSpecialListBox>(ui::Rect(2, 2, 42, 11), *entries),
                  static_cast<int>(entries->size()));
    if (chosen >= 0) OpenSpecialList(app, windows, issue, (*entries)[static_cast<std::size_t>(chosen)]);
}

void OpenSpecialList(ui::Application& app, TWindowRegistry& windows, const TIssue& issue,
                     const TSpecialIndexEntry& entry) {
    // Looked for only now: the index alone is enough to offer the lists.
    const std::string path = issue.Path(TIssueFile::SpecialText);
    if (!Present(path)) {
        ShowErrorBox(app, kSpecialTextMissing);
        return;
    }
    std::optional<TSpecialLines> lines = ReadSpecialLines(path, entry);
    if (!lines) {
        ShowErrorBox(app, kSpecialTextUnreadable);
        return;
    }
    ui::Desktop* desktop = app.GetDesktop();
    desktop->Insert(
        std::make_unique<TSpecialWindow>(windows, desktop->Extent(), entry.Title, std::move(*lines), issue));
}
