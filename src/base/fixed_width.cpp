/*
 * Copies at most w leading bytes into w blanks, starting at w - n when right-aligned.
 */
#include "base/fixed_width.h"

std::string FixWidth(std::string_view text, std::size_t w, TAlign align) {
    std::string out(w, ' ');
    const std::size_t n = text.size() < w ? text.size() : w;
    text.copy(out.data() + (align == TAlign::Right ? w - n : 0), n);
    return out;
}
