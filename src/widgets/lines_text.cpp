/*
 * Shows a fixed list of lines in a scroller: the vertical limit is the line count, and each row
 * drawn is the line at the scroll offset plus that row.
 */
#include "widgets/lines_text.h"

#include <cstddef>
#include <cstdint>
#include <utility>

TLinesText::TLinesText(const ui::Rect& bounds, ui::ScrollBar* bar, std::vector<std::string> lines)
    : ui::Scroller(bounds, nullptr, bar), lines_(std::move(lines)) {
    SetLimit(Size().x, static_cast<int>(lines_.size()));
}

void TLinesText::Draw(ui::Canvas& c) {
    const uint8_t attr = Attr(ui::Role::StaticText);
    for (int y = 0; y < c.Height(); ++y) {
        c.Fill(ui::Rect(0, y, c.Width(), y + 1), ' ', attr);
        const std::size_t i = static_cast<std::size_t>(Delta().y + y);
        // Rows past the last line stay blank; text starts at column 1 and is cut to the width
        // left.
        if (i < lines_.size()) c.Text(1, y, lines_[i], attr, c.Width() - 1);
    }
}
