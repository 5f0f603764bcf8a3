/*
 * Finds the folder an issue is read from and builds the text printed around that choice. Candidate
 * folders come from the program's path (ProgramPath, DeriveDataDir, FindShippedDir), the command
 * line (DataDirFromArgument, DataDirProblem, DataDirUnreadable) and the current directory.
 * ChooseIssueDir tries them, then the remembered folders, testing each with HoldsIssue.
 * RememberedIssueText, RecentIssuesText and NoIssueText turn the outcome into messages, and
 * CheckDataFiles then names the first table missing. Folder strings built here end in '/' so that
 * table names can be appended directly.
 */
#include "app/startup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "app/welcome.h"
#include "base/cp437.h"
#include "base/printable.h"
#include "model/issue.h"
#include "table/dbf_table.h"

std::string_view FileErrorText(TFileError error) {
    static constexpr std::string_view kTexts[] = {"No Error", "AREAS.DBF Missing",
                                                  "BBS.DBF Missing", "CONTROL.DBF Missing"};
    // Indexed by the enum's value, so the texts must keep TFileError's order, with None at 0.
    return kTexts[static_cast<std::size_t>(error)];
}

std::string DeriveDataDir(std::string_view programPath) {
    // The slash is kept: "/usr/bin/bbsview" gives "/usr/bin/", and "bbsview" gives an empty
    // string.
    size_t slash = programPath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(programPath.substr(0, slash + 1));
}

std::string ProgramPath(std::string_view argv0) {
    char buf[PATH_MAX];
    // One byte is left spare, and readlink writes no terminator, so n bounds the string. A failure
    // (-1) or an empty result falls back to argv0 as given.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(argv0);
    return std::string(buf, static_cast<size_t>(n));
}

std::string DataDirFromArgument(std::string_view dir) {
    std::string out(dir);
    // An empty argument stays empty, and a table name appended to it then names a file in the
    // current directory.
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string DataDirProblem(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    return {};
}

std::string DataDirUnreadable(const std::string& dir) {
    // An empty folder is opened as ".", the directory an empty prefix stands for.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return std::strerror(errno);
    ::closedir(d);
    return {};
}

std::string FindShippedDir(std::string_view programPath, std::string_view fromBin) {
    std::string dir = DeriveDataDir(programPath);
    if (dir.empty() || fromBin.empty()) return {};
    // A program at "/opt/bv/bin/bbsview" with fromBin "../share/bbsview" gives
    // "/opt/bv/share/bbsview". lexically_normal removes the ".." without touching the disk, and
    // DataDirFromArgument adds the trailing slash back.
    dir = std::filesystem::path(dir + std::string(fromBin)).lexically_normal().string();
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return DataDirFromArgument(dir);
}

std::string CurrentDirectory() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return {};
    return DataDirFromArgument(here.string());
}

namespace {

// Kept in the order of TFileError's values after None; CheckDataFiles maps an index i to value
// i+1.
constexpr TIssueFile kTables[] = {TIssueFile::Areas, TIssueFile::Bbs, TIssueFile::Control};

bool HoldsIssue(const std::string& dir) {
    // Any one table is enough, so a folder missing some tables is still chosen, and CheckDataFiles
    // then names the gap.
    for (TIssueFile table : kTables)
        if (FileExists(dir + std::string(TIssue::FileName(table)))) return true;
    return false;
}

// Why a remembered folder holds no issue now; empty when it holds one.
std::string NoLongerThere(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    return HoldsIssue(dir) ? std::string() : "no issue there any more";
}

}  // namespace

TIssueChoice ChooseIssueDir(const std::string* named, const std::string& ownDir,
                            const std::string& currentDir,
                            const std::function<std::vector<std::string>()>& remembered) {
    // A named folder is neither tested nor added to Looked.
    if (named != nullptr) return {DataDirFromArgument(*named), {}, false, {}};
    TIssueChoice choice;
    for (const std::string& dir : {ownDir, currentDir}) {
        // An empty folder name is the current directory, as in a file name.
        const std::string shown = dir.empty() ? "./" : dir;
        // Compared only with the first entry, so the current directory is skipped when it is the
        // program's own folder and is looked in only once.
        if (!choice.Looked.empty() && choice.Looked.front() == shown) continue;
        choice.Looked.push_back(shown);
        if (HoldsIssue(dir)) {
            // Stored as "./" rather than empty, because an empty Dir means that no folder holds an
            // issue.
            choice.Dir = dir.empty() ? "./" : dir;
            return choice;
        }
    }
    // The remembered folders are asked for only here, after both fixed folders have failed.
    if (!remembered) return choice;
    for (const std::string& dir : remembered()) {
        // Skips a remembered folder already looked in, such as one equal to the current directory.
        if (std::find(choice.Looked.begin(), choice.Looked.end(), dir) != choice.Looked.end())
            continue;
        choice.Looked.push_back(dir);
        // A remembered folder that has vanished or lost its tables goes into Passed with its
        // reason, and the next, older one is tried.
        if (const std::string why = NoLongerThere(dir); !why.empty()) {
            choice.Passed.push_back(dir + ": " + why);
            continue;
        }
        choice.Dir = dir;
        choice.Remembered = true;
        return choice;
    }
    return choice;
}

std::string RememberedIssueText(const TIssueChoice& choice) {
    if (!choice.Remembered) return {};
    std::string text;
    for (const std::string& passed : choice.Passed)
        text += "bbsview: opened before, passed over: " + Printable(passed) + "\n";
    text += "bbsview: no issue in ";
    // The folders looked in before the remembered ones.
    const std::size_t before = choice.Looked.size() - choice.Passed.size() - 1;
    for (std::size_t i = 0; i < before; ++i) {
        if (i > 0) text += " or ";
        text += Printable(choice.Looked[i]);
    }
    return text + "; opening the issue opened last, in " + Printable(choice.Dir) + "\n";
}

std::string RecentIssuesText(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& dir : folders) {
        struct stat st {};
        std::string state;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            state = "(gone)";
        else if (!HoldsIssue(dir))
            state = "(no issue)";
        else
            state = cp437::ToUtf8(WelcomeMonthLine(TIssue(dir)));
        // "September 1994" is the widest a sound control.dbf gives.
        state.resize(std::max<std::size_t>(state.size() + 2, 16), ' ');
        text += state + Printable(dir) + "\n";
    }
    return text;
}

std::string NoIssueText(const std::vector<std::string>& looked, const std::string& sampleDir) {
    std::string text = "bbsview: no issue of the list (areas.dbf, bbs.dbf, control.dbf) in ";
    for (size_t i = 0; i < looked.size(); ++i) {
        // A comma goes between names and " or " before the last: three folders give "a, b or c".
        if (i > 0) text += i + 1 == looked.size() ? " or " : ", ";
        // A folder's name may hold any byte; none may work on the terminal.
        text += Printable(looked[i]);
    }
    text += ".\nName the folder that holds one: bbsview DIR\n";
    if (!sampleDir.empty()) {
        const std::string sample = Printable(sampleDir);
        text += "A sample issue is installed in " + sample + ": bbsview " + sample + "\n";
    }
    return text;
}

TFileError CheckDataFiles(const std::string& dataDir) {
    // Stops at the first missing table: with areas.dbf present and bbs.dbf absent, i is 1 and the
    // result is BbsMissing.
    for (uint8_t i = 0; i < 3; ++i) {
        if (!FileExists(dataDir + std::string(TIssue::FileName(kTables[i]))))
            return static_cast<TFileError>(i + 1);
    }
    return TFileError::None;
}
