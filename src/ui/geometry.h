// Points and rectangles; a rectangle's right and bottom edges are exclusive.
#pragma once

#include <algorithm>

namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Rect {
    Point a;  // top-left, inclusive
    Point b;  // bottom-right, exclusive

    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point pa, Point pb) : a(pa), b(pb) {}

    int Width() const { return b.x - a.x; }
    int Height() const { return b.y - a.y; }
    // A zero or negative width or height counts as empty, so Rect(2, 2, 2, 5) is empty although
    // its corners differ.
    bool Empty() const { return a.x >= b.x || a.y >= b.y; }
    bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    Rect& Move(int dx, int dy) {
        a.x += dx;
        a.y += dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Each edge moves outward, so the width grows by 2*dx: Rect(1, 1, 4, 4).Grow(1, 0) becomes (0,
    // 1, 5, 4). Negative values shrink it.
    Rect& Grow(int dx, int dy) {
        a.x -= dx;
        a.y -= dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Without an overlap the result has inverted corners, which Empty() reports; it is not
    // normalised.
    Rect Intersect(const Rect& r) const {
        return Rect(std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x),
                    std::min(b.y, r.b.y));
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
