// The directory every data file of the issue is read from: the directory of
// the program file, with its trailing '/', or empty for the current directory.
#pragma once

#include <string>

inline std::string DataDir;
