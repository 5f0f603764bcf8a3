#include "app/changes_window.h"

#include <optional>
#include <string>

#include "app/changes/earlier_issue.h"
#include "app/changes/earlier_picker.h"
#include "base/cp437.h"
#include "widgets/message_box.h"

void RunChangesSince(TAppContext& context) {
    const TIssue& issue = context.Issue;
    const std::vector<TIssueCandidate> candidates =
        IssueCandidates(issue, NearbyFolders(issue));
    const std::optional<std::string> dir = ChooseEarlierFolder(context.Host, candidates);
    if (!dir) return;
    if (const std::string problem = EarlierFolderProblem(issue, *dir); !problem.empty()) {
        ShowErrorBox(context.Host, problem);
        return;
    }
}
