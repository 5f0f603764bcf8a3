/*
 * Locates an issue's files and decides whether writing to a path would reach one of them or one of
 * the installed modules. Files are compared by device and inode, not by spelling. A target is
 * protected in three cases: it sits in a protected folder under an issue file name; it is the same
 * file as an alsoProtected path or as any issue file in those folders; or a symbolic link among
 * those issue files resolves to it. The folder scans follow links with stat, while FolderLinksTo
 * uses lstat so that it sees only the links themselves.
 */
#include "model/issue.h"

#include <dirent.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "model/store_cache.h"
#include "table/dbf_table.h"

namespace {

// FileName indexes this array by the TIssueFile value, so its order must match the enum's: Areas,
// Bbs, Control, Blurbs, SpecialIndex, SpecialText.
constexpr std::string_view kFileNames[] = {"areas.dbf", "bbs.dbf",     "control.dbf",
                                           "bbs.txt",   "special.inx", "special.txt"};
constexpr std::string_view kModuleExtension = ".bin";

bool SameFile(const struct stat& a, const struct stat& b) {
    // Equal device and inode mean one file, whatever its name, hard links included.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether one of the folder's issue files (links followed) is the file.
bool FolderHolds(const std::string& dir, const struct stat& file) {
    // The directory is closed by closedir on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return false;
    // The folder may come with or without its trailing '/'; "." becomes "./".
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    while (const dirent* e = ::readdir(d.get())) {
        struct stat st {};
        // Entries not named like issue files are skipped, and so are those stat cannot follow,
        // such as a dangling link.
        if (IsIssueFileName(e->d_name) && ::stat((prefix + e->d_name).c_str(), &st) == 0 &&
            SameFile(st, file))
            return true;
    }
    return false;
}

// Whether one of the folder's issue files is a link that leads to the
// target, the end of a dangling link included: writing there would make
// that file of the issue.
bool FolderLinksTo(const std::string& dir, const TWriteTarget& target) {
    struct stat targetDir {};
    // The target's folder is matched by identity, so another spelling of the same folder still
    // counts.
    if (::stat(target.Dir.c_str(), &targetDir) != 0) return false;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return false;
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    while (const dirent* e = ::readdir(d.get())) {
        struct stat st {};
        // Only entries that are symbolic links themselves are examined here.
        if (!IsIssueFileName(e->d_name) || ::lstat((prefix + e->d_name).c_str(), &st) != 0 ||
            !S_ISLNK(st.st_mode))
            continue;
        // The link's end is resolved like any write target, then its name must equal the target's
        // and its folder must be the target's folder.
        const std::optional<TWriteTarget> end = ResolveWriteTarget(prefix + e->d_name);
        struct stat endDir {};
        if (end && end->Name == target.Name && ::stat(end->Dir.c_str(), &endDir) == 0 &&
            SameFile(endDir, targetDir))
            return true;
    }
    return false;
}

}  // namespace

bool IsIssueFileName(std::string_view name) {
    if (std::any_of(std::begin(kFileNames), std::end(kFileNames),
                    [&](std::string_view issue) { return SameDataFileName(name, issue); }))
        return true;
    // Any name ending in ".bin" counts, for example "mod.bin", and so does ".bin" alone.
    return name.size() >= kModuleExtension.size() &&
           SameDataFileName(name.substr(name.size() - kModuleExtension.size()), kModuleExtension);
}

TIssue::TIssue(std::string dir, std::string shippedModuleDir)
    : dir_(std::move(dir)),
      shippedModuleDir_(std::move(shippedModuleDir)),
      stores_(std::make_shared<TBoardStoreCache>()) {}

std::vector<std::string> TIssue::ModuleDirs() const {
    std::vector<std::string> dirs{dir_};
    // The issue's own folder comes first.
    if (!shippedModuleDir_.empty()) dirs.push_back(shippedModuleDir_);
    return dirs;
}

std::string_view TIssue::FileName(TIssueFile file) {
    return kFileNames[static_cast<std::size_t>(file)];
}

std::string TIssue::Path(TIssueFile file) const {
    // With an empty dir_, the path is relative to the current folder.
    return ResolveDataFile(dir_ + std::string(FileName(file)));
}

std::vector<std::string> TIssue::ProtectedDirs() const {
    // An empty dir_ is replaced by "." so that stat and opendir get a real path.
    std::vector<std::string> dirs{dir_.empty() ? std::string(".") : dir_};
    // The installed modules are as much the program's as the issue's own.
    if (!shippedModuleDir_.empty()) dirs.push_back(shippedModuleDir_);
    return dirs;
}

bool TIssue::IsIssueFile(const std::string& path,
                         std::span<const std::string> alsoProtected) const {
    const std::optional<TWriteTarget> target = ResolveWriteTarget(path);
    // No file can be opened there: the write fails on its own.
    return target && IsIssueFile(*target, alsoProtected);
}

bool TIssue::IsIssueFile(const TWriteTarget& target,
                         std::span<const std::string> alsoProtected) const {
    // The name check compares the target's folder by device and inode with each protected folder.
    if (IsIssueFileName(target.Name)) {
        struct stat where {};
        if (::stat(target.Dir.c_str(), &where) == 0) {
            for (const std::string& dir : ProtectedDirs()) {
                struct stat st {};
                if (::stat(dir.c_str(), &st) == 0 && SameFile(st, where)) return true;
            }
        }
    }
    // An existing target is judged by identity against alsoProtected and every issue file in the
    // protected folders.
    if (target.Exists) return Holds(target.Stat, alsoProtected);
    // Not there yet, but a link of the issue may lead to it.
    for (const std::string& dir : ProtectedDirs())
        if (FolderLinksTo(dir, target)) return true;
    return false;
}

bool TIssue::Holds(const struct stat& st, std::span<const std::string> alsoProtected) const {
    // A protected path that cannot be stat'ed is skipped rather than treated as a match.
    for (const std::string& file : alsoProtected) {
        struct stat other {};
        if (::stat(file.c_str(), &other) == 0 && SameFile(other, st)) return true;
    }
    for (const std::string& dir : ProtectedDirs())
        if (FolderHolds(dir, st)) return true;
    return false;
}
