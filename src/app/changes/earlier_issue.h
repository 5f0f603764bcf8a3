// Which earlier issues a comparison can start from: the folders beside the
// issue's folder and inside it that hold an issue of their own.
#pragma once

#include <string>
#include <vector>

#include "model/issue.h"

// One issue the picker offers.
struct TIssueCandidate {
    std::string Dir;       // with its trailing '/', the bytes the system gave
    std::string Name;      // the folder's own name, as the system spells it
    int Year = 0;          // from control.dbf; 0 when it cannot be read
    int Month = 0;         // 1-12, or 0 when control.dbf does not say
    std::string YearText;  // YEAR as control.dbf holds it
};

// Whether the folder (with or without its trailing '/') holds an issue:
// areas.dbf, bbs.dbf and control.dbf, in any letter case.
bool HoldsIssue(const std::string& dir);

// Whether two folders are one issue: the same folder, or a bbs.dbf that is
// one file (a link, or a folder reached by two paths).
bool SameIssue(const std::string& a, const std::string& b);

// The folders beside the issue's folder (the other folders of its parent)
// and inside it, each with its trailing '/', in no particular order. A
// folder that cannot be listed gives none.
std::vector<std::string> NearbyFolders(const TIssue& issue);

// The folder the issue's folder lies in, links resolved, with its trailing
// '/'; empty when the system cannot tell or the issue's folder is the root.
std::string ParentFolder(const TIssue& issue);

// Of the folders, those that hold an issue other than this one, each once,
// newest month first (then by name); folders whose month is not known last.
std::vector<TIssueCandidate> IssueCandidates(const TIssue& issue,
                                             const std::vector<std::string>& folders);

// The entry's text in the picker: "May 1994   earlier" (month, year, folder),
// in code page 437 for the screen.
std::string CandidateText(const TIssueCandidate& candidate);
