/*
 * Decides whether writing a path would reach a file of the issue. The constructor takes one
 * snapshot: the data directory's device and inode, plus those of every entry there with an issue
 * name. Names compares a path's parent directory with that directory, and Holds compares a stat
 * result with the recorded files. ReachesIssueFile builds a fresh snapshot on each call and checks
 * both ways.
 */
#include "export/module/issue_files.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "table/dbf_table.h"

namespace {

constexpr std::string_view kIssueNames[] = {"areas.dbf", "bbs.dbf",     "control.dbf",
                                            "bbs.txt",   "special.inx", "special.txt"};
constexpr std::string_view kModuleExtension = ".bin";

}  // namespace

bool IsIssueFileName(std::string_view name) {
    if (std::any_of(std::begin(kIssueNames), std::end(kIssueNames),
                    [&](std::string_view issue) { return SameDataFileName(name, issue); }))
        return true;
    // Any name ending in .bin counts too, compared as data files are; a name shorter than the
    // extension cannot match.
    return name.size() >= kModuleExtension.size() &&
           SameDataFileName(name.substr(name.size() - kModuleExtension.size()), kModuleExtension);
}

TIssueFiles::TIssueFiles(const std::string& dataDir) {
    const std::string dir = dataDir.empty() ? "." : dataDir;
    struct stat st {};
    // When the directory cannot be stat'ed, haveDir_ stays false, so Names answers false and
    // files_ stays empty.
    if (::stat(dir.c_str(), &st) != 0) return;
    haveDir_ = true;
    dirDev_ = st.st_dev;
    dirIno_ = st.st_ino;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return;
    // A dataDir of "data/" is used as it is, while "." becomes "./", so each entry name joins into
    // a full path.
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    while (const dirent* e = ::readdir(d.get())) {
        // Followed: a data file may be a link to the real one.
        if (IsIssueFileName(e->d_name) && ::stat((prefix + e->d_name).c_str(), &st) == 0)
            files_.emplace_back(st.st_dev, st.st_ino);
    }
}

bool TIssueFiles::Names(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!haveDir_ || !IsIssueFileName(name)) return false;
    // The parent is taken from the text: "/x.dbf" gives "/", "a/b/bbs.dbf" gives "a/b", and a bare
    // name gives the current directory. The stat below follows links, so any route to the data
    // directory matches by device and inode.
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && st.st_dev == dirDev_ && st.st_ino == dirIno_;
}

bool TIssueFiles::Holds(const struct stat& st) const {
    return std::find(files_.begin(), files_.end(), std::make_pair(st.st_dev, st.st_ino)) !=
           files_.end();
}

bool ReachesIssueFile(const std::string& path, const std::string& dataDir) {
    const TIssueFiles files(dataDir);
    struct stat st {};
    return files.Names(path) || (::stat(path.c_str(), &st) == 0 && files.Holds(st));
}
