// Lines of text in a scrolling view, each drawn one column in from the left:
// the body of a box that tells more than fits at once (the keys, what changed).
#pragma once

#include <string>
#include <vector>

#include "ui/scroll.h"

class TLinesText : public ui::Scroller {
  public:
    TLinesText(const ui::Rect& bounds, ui::ScrollBar* bar, std::vector<std::string> lines);
    void Draw(ui::Canvas& c) override;

  private:
    std::vector<std::string> lines_;
};
