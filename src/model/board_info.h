// A board's record as the few English sentences of its information page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/bbs_record.h"

struct TBoardInfo {
    std::vector<std::string> lines;  // one per window row; an empty text is a blank row
    uint16_t width = 0;              // longest line, trailing blanks not counted
    int16_t rows = 0;                // lines, less the features heading when there is one
};

TBoardInfo ComposeBoardInfo(const TBbsRecord& board);
