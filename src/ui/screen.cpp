/*
 * Views draw through a Canvas, which shifts their own coordinates by its origin and drops any cell
 * outside its clip rectangle, into a ScreenBuffer. The ScreenBuffer keeps two grids: the cells as
 * last drawn, and the cells last handed to the backend. Flush walks both grids and sends only the
 * cells that differ, or every cell after a Resize or Invalidate, then flushes the backend. The
 * hot-text helpers treat each '~' as a switch between the normal and the hot attribute.
 */
#include "ui/screen.h"

#include <algorithm>

#include "base/ascii.h"

namespace ui {

ScreenBuffer::ScreenBuffer(Point size) {
    Resize(size);
}

// Negative sizes become zero, giving an empty grid. Both grids start as blank cells, and sendAll_
// makes the next flush repaint the whole terminal.
void ScreenBuffer::Resize(Point size) {
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    cells_.assign(static_cast<size_t>(size_.x) * size_.y, Cell{});
    shown_ = cells_;
    sendAll_ = true;
}

// Off-grid reads give a blank Cell and off-grid writes are dropped, so callers need no bounds
// checks of their own.
Cell ScreenBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return Cell{};
    return cells_[static_cast<size_t>(y) * size_.x + x];
}

void ScreenBuffer::Put(int x, int y, Cell cell) {
    if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return;
    cells_[static_cast<size_t>(y) * size_.x + x] = cell;
}

// Row by row, each cell is sent when sendAll_ is set or when it differs from shown_, and shown_
// then takes its value. The count returned is zero when nothing changed, yet the backend is still
// flushed.
int ScreenBuffer::Flush(Backend& backend) {
    int put = 0;
    for (int y = 0; y < size_.y; ++y) {
        for (int x = 0; x < size_.x; ++x) {
            size_t i = static_cast<size_t>(y) * size_.x + x;
            if (sendAll_ || cells_[i] != shown_[i]) {
                backend.Put(x, y, cells_[i]);
                shown_[i] = cells_[i];
                ++put;
            }
        }
    }
    sendAll_ = false;
    backend.Flush();
    return put;
}

Canvas::Canvas(ScreenBuffer& screen, Point origin, Point size, Rect clip)
    : screen_(screen), origin_(origin), size_(size), clip_(clip) {}

bool Canvas::Visible(int x, int y) const {
    return clip_.Contains(Point{x, y});
}

// The clip is tested in screen coordinates after the origin is added: origin (10,5) and Put(2,1)
// test and write (12,6).
void Canvas::Put(int x, int y, uint8_t ch, uint8_t attr) {
    int gx = origin_.x + x;
    int gy = origin_.y + y;
    if (Visible(gx, gy)) screen_.Put(gx, gy, Cell{ch, attr});
}

void Canvas::Fill(const Rect& r, uint8_t ch, uint8_t attr) {
    for (int y = r.a.y; y < r.b.y; ++y)
        for (int x = r.a.x; x < r.b.x; ++x) Put(x, y, ch, attr);
}

int Canvas::Text(int x, int y, std::string_view text, uint8_t attr, int maxWidth) {
    int n =
        static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(std::max(maxWidth, 0))));
    for (int i = 0; i < n; ++i) Put(x + i, y, static_cast<uint8_t>(text[i]), attr);
    return n;
}

// A tilde only flips the attribute and takes no column, and maxWidth counts visible columns:
// "~F~ile" writes F in hotAttr, then "ile" in attr, and returns 4.
int Canvas::HotText(int x, int y, std::string_view text, uint8_t attr, uint8_t hotAttr,
                    int maxWidth) {
    bool hot = false;
    int col = 0;
    for (char c : text) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (col >= maxWidth) break;
        Put(x + col, y, static_cast<uint8_t>(c), hot ? hotAttr : attr);
        ++col;
    }
    return col;
}

void Canvas::SetAttr(int x, int y, uint8_t attr) {
    int gx = origin_.x + x;
    int gy = origin_.y + y;
    if (!Visible(gx, gy)) return;
    Cell c = screen_.At(gx, gy);
    c.attr = attr;
    screen_.Put(gx, gy, c);
}

Cell Canvas::At(int x, int y) const {
    return screen_.At(origin_.x + x, origin_.y + y);
}

// Every tilde is subtracted, paired or not.
int HotTextWidth(std::string_view text) {
    return static_cast<int>(text.size() - std::count(text.begin(), text.end(), '~'));
}

// Only the character after the first tilde counts; a text ending in its first tilde has no hot
// letter.
uint8_t HotLetter(std::string_view text) {
    auto p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    return ascii::Upper(static_cast<uint8_t>(text[p + 1]));
}

}  // namespace ui
