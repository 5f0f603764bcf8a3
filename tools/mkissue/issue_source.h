// Reads the human-readable sources of an issue (see the README): areas.tsv,
// boards.tsv, control.tsv, blurbs.txt and special/*.txt, all UTF-8.
#pragma once

#include <string>

#include "mkissue/issue.h"

// False with "file:line: reason" in error on the first fault found.
bool ReadIssueSource(const std::string& dir, Issue& issue, std::string& error);
