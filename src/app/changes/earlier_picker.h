// "Changes since...": the picker of earlier issues and, at its last entry
// "Another folder...", the input line for a folder's path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/changes/earlier_issue.h"
#include "widgets/picker.h"

namespace ui {
class Application;
}

inline constexpr const char* kAnotherFolder = "Another folder...";

// The picker's list: each candidate's month, year and folder, then
// "Another folder...".
class TEarlierListBox : public TPickListBox {
  public:
    TEarlierListBox(const ui::Rect& bounds, const std::vector<TIssueCandidate>& candidates);
    std::string GetText(int item, int maxLen) const override;

  private:
    const std::vector<TIssueCandidate>& candidates_;
};

// Asks for a folder's path in an input line, starting from `start` (code page
// 437). The path typed, as the host spells it; nothing when cancelled or left
// blank.
std::optional<std::string> AskFolderPath(ui::Application& host, const std::string& start);

// Runs the picker over the candidates; the folder chosen or typed (with the
// bytes the system uses), or nothing when the user cancelled. `start` fills
// the input line of "Another folder...".
std::optional<std::string> ChooseEarlierFolder(ui::Application& host,
                                               const std::vector<TIssueCandidate>& candidates,
                                               const std::string& start = {});
