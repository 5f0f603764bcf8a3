#include "app/changes_window.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/changes/compare_run.h"
#include "app/changes/earlier_issue.h"
#include "app/changes/earlier_picker.h"
#include "app/changes/what_changed.h"
#include "app/list_window.h"
#include "widgets/message_box.h"

void RunChangesSince(TAppContext& context) {
    const TIssue& issue = context.Issue;
    const std::vector<TIssueCandidate> candidates = IssueCandidates(issue, NearbyFolders(issue));
    const std::optional<std::string> dir = ChooseEarlierFolder(context.Host, candidates);
    if (!dir) return;
    if (!RoomForListWindow(context)) return;
    std::shared_ptr<const TIssueChanges> changes = RunComparison(context.Host, *dir, issue);
    if (!changes) return;
    (void)changes;
}
