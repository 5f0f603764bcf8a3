// A failure the operating system reported on a file (EIO, a lost disk), as a
// value that travels up to the one place that tells the user and decides
// what follows.
#pragma once

#include <string>

struct TOsFailure {
    std::string Path;  // the file as it was opened
    int Error = 0;     // errno; 0 when nothing failed

    explicit operator bool() const { return Error != 0; }
    // "PATH: reason", the one line every report of it shows.
    std::string Text() const;
};
