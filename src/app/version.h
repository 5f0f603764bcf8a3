// The program's version and licence, from one source: the project's version
// in CMakeLists.txt.
#pragma once

#include <string>
#include <string_view>

// "3.2.0".
std::string_view ProgramVersion();

// The first two numbers of a version ("3.2" of "3.2.0"), as the welcome box
// shows it; a version without a second dot is kept whole.
std::string ShortVersion(std::string_view version);

// What --version prints after the name and version, as GNU programs do; the
// LICENSE file holds the same notice in full.
inline constexpr std::string_view kCopyrightNotice =
    "Copyright (C) 2026 the bbsview authors.\n"
    "License MIT: see the LICENSE file that comes with the program.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
