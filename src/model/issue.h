// An issue of the list: the folder its files lie in, each file found as it is
// spelled there, the folders of its export modules, and which paths no output
// may reach.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_path.h"

enum class TIssueFile : uint8_t { Areas, Bbs, Control, Blurbs, SpecialIndex, SpecialText };

// Whether a file name is one that a file of an issue goes by: areas.dbf,
// bbs.dbf, control.dbf, bbs.txt, special.inx, special.txt, or any *.bin,
// letter case aside as the data files are looked up.
bool IsIssueFileName(std::string_view name);

class TBoardStoreCache;

class TIssue {
  public:
    // dir and shippedModuleDir with their trailing '/', or empty: dir for the
    // current folder, shippedModuleDir for none.
    explicit TIssue(std::string dir = {}, std::string shippedModuleDir = {});

    const std::string& Dir() const { return dir_; }
    const std::string& ShippedModuleDir() const { return shippedModuleDir_; }
    // The folders modules are listed from, the issue's own first.
    std::vector<std::string> ModuleDirs() const;
    // The board store of the issue's bbs.dbf, shared by every copy of this
    // value: a list, a search and an export of one issue read it once.
    TBoardStoreCache& Stores() const { return *stores_; }

    // The name the program asks for ("bbs.dbf").
    static std::string_view FileName(TIssueFile file);
    // The file's path in the folder, spelled as the folder spells it (a copy
    // from DOS media says BBS.DBF); the asked-for name when none is there.
    std::string Path(TIssueFile file) const;

    // Whether writing to the path would change a file of the issue, an
    // installed module or one of alsoProtected: judged on the file an open
    // would reach (links followed, a dangling one's target too, "." and ".."
    // resolved). It is one when it lies in the issue's or the modules' folder
    // under one of their names in any letter case (existing or not), when
    // it is one of those files under another name (a hard link), or when a
    // link among those files leads to it, though it does not exist yet.
    bool IsIssueFile(const std::string& path,
                     std::span<const std::string> alsoProtected = {}) const;
    // The same for a target already resolved.
    bool IsIssueFile(const TWriteTarget& target,
                     std::span<const std::string> alsoProtected = {}) const;
    // The same for a file already open, by its device and inode.
    bool Holds(const struct stat& st, std::span<const std::string> alsoProtected = {}) const;

  private:
    std::vector<std::string> ProtectedDirs() const;

    std::string dir_;
    std::string shippedModuleDir_;
    std::shared_ptr<TBoardStoreCache> stores_;
};
