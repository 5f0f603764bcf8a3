// The files of an issue of the list, which no export may write to.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether a file name is one that a file of an issue goes by: areas.dbf,
// bbs.dbf, control.dbf, bbs.txt, special.inx, special.txt, or any *.bin,
// letter case aside as the data files are looked up.
bool IsIssueFileName(std::string_view name);

// The files of the issue in one directory, taken when this is built.
class TIssueFiles {
  public:
    // The directory with its trailing '/', or empty for the current one.
    explicit TIssueFiles(const std::string& dataDir);

    // Whether the path (as the file system spells it) resolves to a file of
    // the issue, existing or not: one of their names in the data directory,
    // however the path reaches that directory.
    bool Names(const std::string& path) const;

    // Whether an open file is one of them under any name (a hard link).
    bool Holds(const struct stat& st) const;

  private:
    bool haveDir_ = false;
    dev_t dirDev_ = 0;
    ino_t dirIno_ = 0;
    std::vector<std::pair<dev_t, ino_t>> files_;
};

// Whether writing to the path would change a file of the issue in dataDir:
// it names one, or it is one under another name (a link). For telling the
// user before a run; the module host checks again as it opens the file.
bool ReachesIssueFile(const std::string& path, const std::string& dataDir);
