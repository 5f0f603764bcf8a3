// The directory every data file of the issue is read from, with its trailing
// '/', or empty for the current directory: the folder named on the command
// line, else the directory of the program file.
#pragma once

#include <string>

inline std::string DataDir;

// The directory of the export modules installed with the program, with its
// trailing '/'; empty when there is none. Modules are looked for in DataDir
// first, then here.
inline std::string ShippedModuleDir;

#include "model/issue.h"

// The issue the program was started on, as a value.
inline TIssue CurrentIssue() {
    return TIssue(DataDir, ShippedModuleDir);
}
