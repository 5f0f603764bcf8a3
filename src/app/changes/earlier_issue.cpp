/*
 * Finds the folders an earlier issue can be compared from. NearbyFolders lists the subfolders of
 * the issue's parent folder and of the issue's own folder, by resolved paths. IssueCandidates
 * keeps those holding the three tables of an issue and drops this issue and any issue already seen
 * under another name. It reads each one's month and year from control.dbf and sorts newest first.
 * SameIssue decides sameness by device and inode, first of the folders, then of their bbs.dbf.
 */
#include "app/changes/earlier_issue.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "base/cp437.h"
#include "model/code_tables.h"
#include "model/issue_date.h"
#include "table/dbf_table.h"

namespace {

// An empty folder means the current one: "" gives "./" and "a/b" gives "a/b/".
std::string WithSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

// The folder's absolute path without links, with its trailing '/'; empty
// when the system cannot tell.
std::string RealDir(const std::string& dir) {
    // realpath with a null buffer allocates its result, which must be released with free; hence
    // the deleter.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(WithSlash(dir).c_str(), nullptr),
                                                     &std::free);
    if (!real) return {};
    return WithSlash(real.get());
}

bool IsDir(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The subfolders of the folder, each with its trailing '/'.
void AddSubfolders(const std::string& dir, std::vector<std::string>& out) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + name;
        // stat decides, not the entry's type, so links to folders are listed too.
        if (IsDir(path)) out.push_back(path + "/");
    }
}

// MONTH and YEAR of the folder's control.dbf.
void ReadMonth(TIssueCandidate& c) {
    // The candidate keeps its zero month and year when control.dbf gives no readable date.
    const std::optional<TIssueDate> date = ReadIssueDate(TIssue(c.Dir));
    if (!date) return;
    c.Month = date->Month;
    c.YearText = date->Year;
    // atoi gives 0 for text that is not a number, which the sort below treats like an unknown
    // year.
    c.Year = std::atoi(c.YearText.c_str());
}

std::string FolderName(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    const std::size_t slash = d.rfind('/');
    return slash == std::string::npos ? d : d.substr(slash + 1);
}

}  // namespace

bool HoldsIssue(const std::string& dir) {
    const TIssue issue(WithSlash(dir));
    for (const TIssueFile f : {TIssueFile::Areas, TIssueFile::Bbs, TIssueFile::Control})
        if (!FileExists(issue.Path(f))) return false;
    return true;
}

bool SameIssue(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // The folders themselves are compared first; failing that, two folders are still one issue
    // when their bbs.dbf is one file.
    if (::stat(WithSlash(a).c_str(), &sa) == 0 && ::stat(WithSlash(b).c_str(), &sb) == 0 &&
        sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    const std::string fa = TIssue(WithSlash(a)).Path(TIssueFile::Bbs);
    const std::string fb = TIssue(WithSlash(b)).Path(TIssueFile::Bbs);
    return ::stat(fa.c_str(), &sa) == 0 && ::stat(fb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string ParentFolder(const TIssue& issue) {
    const std::string own = RealDir(issue.Dir());
    // The root has no parent, and a path the system cannot resolve gives nothing either.
    if (own.empty() || own == "/") return {};
    // Looks for the slash before the trailing one: "/data/may/" gives "/data/".
    return own.substr(0, own.rfind('/', own.size() - 2) + 1);
}

std::vector<std::string> NearbyFolders(const TIssue& issue) {
    std::vector<std::string> folders;
    if (const std::string parent = ParentFolder(issue); !parent.empty())
        AddSubfolders(parent, folders);
    // The issue's own folder is also among the parent's subfolders; IssueCandidates drops it
    // through SameIssue.
    if (const std::string own = RealDir(issue.Dir()); !own.empty()) AddSubfolders(own, folders);
    return folders;
}

std::vector<TIssueCandidate> IssueCandidates(const TIssue& issue,
                                             const std::vector<std::string>& folders) {
    std::vector<TIssueCandidate> found;
    std::vector<std::string> seen;
    const std::string own = WithSlash(issue.Dir());
    // One issue reached by two names keeps its real folder's name, and
    // otherwise the first by name: the same entries on every run.
    std::vector<std::pair<bool, std::string>> order;
    // Sorting the pairs puts real folders (false) before links, each group by path. So the first
    // name kept in seen for an issue is its real folder's.
    for (const std::string& folder : folders) order.emplace_back(IsLink(folder), WithSlash(folder));
    std::sort(order.begin(), order.end());
    for (const auto& [link, dir] : order) {
        if (!HoldsIssue(dir) || SameIssue(dir, own)) continue;
        // Each new folder is compared with every folder already kept.
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const std::string& s) { return SameIssue(s, dir); }))
            continue;
        seen.push_back(dir);
        TIssueCandidate c;
        c.Dir = dir;
        c.Name = FolderName(dir);
        ReadMonth(c);
        found.push_back(std::move(c));
    }
    // Newest first; an unknown month or year sorts after every known one.
    std::stable_sort(found.begin(), found.end(),
                     [](const TIssueCandidate& a, const TIssueCandidate& b) {
                         // Year 1994 and month 5 give 199405. An unknown date gives 0, below any
                         // known one, while a known year with month 0 gives 199400, after every
                         // month of that year.
                         const int ka = a.Year * 100 + a.Month;
                         const int kb = b.Year * 100 + b.Month;
                         if (ka != kb) return ka > kb;
                         return a.Name < b.Name;
                     });
    return found;
}

std::string CandidateText(const TIssueCandidate& c) {
    const std::string_view month = MonthName(c.Month);
    std::string when = month.empty() ? std::string("Unknown") : std::string(month);
    when += " " + c.YearText;
    // Pads to at least 16 columns and always adds at least two spaces: "May 1994" (8) becomes 16
    // wide, and a 15-character text becomes 17.
    when.resize(std::max<std::size_t>(when.size() + 2, 16), ' ');
    // A folder name the page cannot spell shows '?' for those characters.
    return when + cp437::FromUtf8(c.Name, cp437::Missing::Replace('?')).value_or(c.Name);
}
