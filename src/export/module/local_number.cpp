/*
 * Blanks the user's own dialling code and its brackets out of a board's number, keeping the
 * number's length.
 */
#include "export/module/local_number.h"

std::string LocalNumber(std::string_view number, std::string_view diallingCode) {
    std::string result(number.substr(0, 20));
    std::size_t open = result.find('(');
    std::size_t close = result.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return result;
    if (std::string_view(result).substr(open + 1, close - open - 1) != diallingCode) return result;
    // For "(01) 234" with the code "01", the four bytes "(01)" become four blanks.
    result.replace(open, close - open + 1, close - open + 1, ' ');
    return result;
}
