// Temporary directories, files and board lists for the module tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/module/module_file.h"
#include "model/bbs_record.h"

// A fresh directory under /tmp (short, so that paths fit the module header's
// 63 characters), removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing '/', as DataDir is given.
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

// Boards with the given names and numbers, in that order.
TBoardList Boards(const std::vector<std::pair<std::string, std::string>>& rows);

// A module built for the tests, or one we ship; fails the test when missing.
TModuleImage TestModule(const std::string& name);
TModuleImage ShippedModule(const std::string& name);

// Open file descriptors of this process.
std::size_t OpenFdCount();
