/*
 * Builds the "Changes since..." picker. A list box shows one row per candidate issue and a final
 * "Another folder..." row. Picking that row opens a small dialog whose input line takes a path.
 * ChooseEarlierFolder sizes the picker to the candidate count, runs it, and returns either the
 * chosen candidate's folder or whatever AskFolderPath returns, so the caller always gets a folder
 * path or nothing.
 */
#include "app/changes/earlier_picker.h"

#include <algorithm>
#include <memory>

#include "base/cp437.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace {

// A path holds up to this many bytes as typed; longer ones are rare enough
// to scroll within the line.
constexpr int kPathMax = 255;

}  // namespace

TEarlierListBox::TEarlierListBox(const ui::Rect& bounds,
                                 const std::vector<TIssueCandidate>& candidates)
    : TPickListBox(bounds), candidates_(candidates) {}

std::string TEarlierListBox::GetText(int item, int) const {
    // Any index from the candidates' size upward gets the "Another folder..." text. The list is
    // built with one row more than there are candidates, so that last row is the only one that
    // reaches it.
    if (item >= 0 && static_cast<std::size_t>(item) < candidates_.size())
        return CandidateText(candidates_[static_cast<std::size_t>(item)]);
    return kAnotherFolder;
}

std::optional<std::string> AskFolderPath(ui::Application& host, const std::string& start) {
    ui::Dialog d(ui::Rect(5, 6, 69, 14), "Earlier Issue");
    auto* input = d.Insert(std::make_unique<ui::InputLine>(ui::Rect(3, 3, 61, 4), kPathMax));
    d.Insert(
        std::make_unique<ui::Label>(ui::Rect(2, 2, 40, 3), "Folder of the earlier issue", input));
    d.Insert(std::make_unique<ui::Button>(ui::Rect(19, 5, 29, 7), "~O~k", ui::cmOK, ui::bfDefault));
    d.Insert(std::make_unique<ui::Button>(ui::Rect(33, 5, 43, 7), "~C~ancel", ui::cmCancel));
    input->SetText(start);
    input->Focus();
    // Any command other than OK, such as Cancel or closing the dialog, gives no path.
    if (host.ExecView(d) != ui::cmOK) return std::nullopt;
    std::string typed = input->Text();
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (typed.empty()) return std::nullopt;
    // The screen's bytes are code page 437; the file system's are UTF-8.
    return cp437::ToUtf8(typed);
}

std::optional<std::string> ChooseEarlierFolder(ui::Application& host,
                                               const std::vector<TIssueCandidate>& candidates,
                                               const std::string& start) {
    // The extra row is "Another folder...", so two candidates make a count of 3.
    const int count = static_cast<int>(candidates.size()) + 1;
    // Grows with the entries up to what the desktop holds.
    const int rows = std::clamp(count, 4, 14);
    const TPickerLayout layout{"Changes Since", ui::Rect(5, 3, 69, rows + 7),
                               ui::Rect(50, 2, 60, 4), ui::Rect(50, 5, 60, 7)};
    auto list = std::make_unique<TEarlierListBox>(ui::Rect(2, 2, 47, rows + 2), candidates);
    const int chosen = RunPicker(host, layout, std::move(list), count);
    // A negative result means the picker was cancelled.
    if (chosen < 0) return std::nullopt;
    // Every index below count - 1 is a candidate. Index count - 1 is "Another folder..." and falls
    // through to the input line.
    if (chosen < count - 1) return candidates[static_cast<std::size_t>(chosen)].Dir;
    return AskFolderPath(host, start);
}
