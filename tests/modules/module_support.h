// Board lists, modules and file checks for the module tests; temporary
// directories and files come from the shared test support.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "export/module/module_file.h"
#include "export/module/run_module.h"
#include "model/bbs_record.h"
#include "support/test_support.h"

using bbstest::ReadFile;
using bbstest::TempDir;
using bbstest::WriteFile;

// Whether anything, a dangling link too, stands at the path.
bool Exists(const std::string& path);

// Boards with the given names and numbers, in that order.
TBoardList Boards(const std::vector<std::pair<std::string, std::string>>& rows);
// "Board 0", "Board 1", ... with the numbers "555-0000", "555-0001", ...
TBoardList NumberedBoards(int count);

// A module built for the tests, or one we ship; fails the test when missing.
TModuleImage TestModule(const std::string& name);
TModuleImage ShippedModule(const std::string& name);

// The dialling information of a run that writes to the path, the rest as
// the dialog's defaults.
TDiallingInfoRec Info(std::string outputPath);

// Open file descriptors of this process.
std::size_t OpenFdCount();
