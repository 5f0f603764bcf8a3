// Where a write to a path lands.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

struct TWriteTarget {
    // The real folder (no links, no "." or ".."), without a trailing '/'
    // except for the root, and the name in it that an open would create or
    // write.
    std::string Dir;
    std::string Name;
    bool Exists = false;
    struct stat Stat {};  // of the file, when it exists

    std::string Path() const { return Dir == "/" ? "/" + Name : Dir + "/" + Name; }
};

// The file that opening the path for writing would reach: symbolic links
// followed to their end, a dangling link's target included (an open with
// O_CREAT creates that target). Nothing when the path names no file in an
// existing folder (an empty path, one ending in '/', a missing folder, a
// loop of links).
std::optional<TWriteTarget> ResolveWriteTarget(const std::string& path);
