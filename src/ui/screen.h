// The screen buffer views draw into, and the clipped pen a view draws with.
#pragma once

#include <climits>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/geometry.h"

namespace ui {

// Cells as the views last drew them, beside the cells the backend was last
// given: a flush sends only the cells that differ.
class ScreenBuffer {
  public:
    explicit ScreenBuffer(Point size);

    Point Size() const { return size_; }
    // A new size clears the buffer and makes the next flush send every cell.
    void Resize(Point size);
    // The next flush sends every cell (the terminal lost what it showed).
    void Invalidate() { sendAll_ = true; }

    Cell At(int x, int y) const;
    void Put(int x, int y, Cell cell);

    // Gives the backend the changed cells and flushes it; returns how many
    // cells were put.
    int Flush(Backend& backend);

  private:
    Point size_;
    std::vector<Cell> cells_;
    std::vector<Cell> shown_;
    bool sendAll_ = true;
};

// A view's pen: coordinates are the view's own, writes outside the clip
// rectangle (screen coordinates) are dropped.
class Canvas {
  public:
    Canvas(ScreenBuffer& screen, Point origin, Point size, Rect clip);

    int Width() const { return size_.x; }
    int Height() const { return size_.y; }

    void Put(int x, int y, uint8_t ch, uint8_t attr);
    void Fill(const Rect& r, uint8_t ch, uint8_t attr);
    // Writes at most maxWidth bytes of the text; returns the number written
    // (clipped or not).
    int Text(int x, int y, std::string_view text, uint8_t attr, int maxWidth = INT_MAX);
    // Text with its hot letters between tildes ("~F~ile"): the marked part in
    // hotAttr; returns the width without the tildes.
    int HotText(int x, int y, std::string_view text, uint8_t attr, uint8_t hotAttr,
                int maxWidth = INT_MAX);
    // Keeps the character, changes its colour (shadows).
    void SetAttr(int x, int y, uint8_t attr);
    Cell At(int x, int y) const;

  private:
    bool Visible(int x, int y) const;

    ScreenBuffer& screen_;
    Point origin_;
    Point size_;
    Rect clip_;
};

// Width of a text with hot-letter tildes, the tildes not counted.
int HotTextWidth(std::string_view text);
// The hot letter of a "~O~k" text, upper-cased; 0 when there is none.
uint8_t HotLetter(std::string_view text);

}  // namespace ui
