// The issue a benchmark program runs the program's own code on, set once by
// whatever made it (a generated issue in a temporary folder).
#pragma once

#include "model/issue.h"

inline TIssue& BenchData() {
    static TIssue issue;
    return issue;
}
