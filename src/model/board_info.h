// A board's record as the few English sentences of its information page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/bbs_record.h"

struct TBoardInfo {
    std::vector<std::string> lines;  // one per window row; an empty text is a blank row
    uint16_t width = 0;              // longest line, trailing blanks not counted
    int16_t rows = 0;                // lines, less the features heading when there is one
};

TBoardInfo ComposeBoardInfo(const TBbsRecord& board);

// Hears the information page's lines in order as they are finished, each as a
// view that holds until the next one: a writer of many boards takes them
// without a string per line.
class TInfoLineSink {
  public:
    virtual void Line(std::string_view line) = 0;

  protected:
    ~TInfoLineSink() = default;
};

// The one composition of the page; ComposeBoardInfo collects what it hears.
void ComposeInfoLines(const TBbsRecord& board, TInfoLineSink& sink);
