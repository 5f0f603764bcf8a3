// Where the data lies, and whether its tables are there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The directory part of the program's path, with its trailing '/'; empty for a
// path without a directory (the data is then looked for in the current one).
std::string DeriveDataDir(std::string_view programPath);

// The real file of the running program (links resolved), or argv0 when the
// system cannot tell.
std::string ProgramPath(std::string_view argv0);

// 0 when areas.dbf, bbs.dbf and control.dbf are all present in the directory;
// otherwise 1, 2 or 3 for the first one missing.
uint16_t CheckDataFiles(const std::string& dataDir);

extern const std::array<std::string_view, 4> FileErrorText;
