// A board's number made ready for dialling from the user's own area.
#pragma once

#include <string>
#include <string_view>

// When the number's first "(" comes before its first ")" and the text between
// them equals the dialling code, the brackets and the code each become a
// blank, so the number keeps its length; any other number is returned as it
// is. At most the first 20 characters of the number are looked at.
std::string LocalNumber(std::string_view number, std::string_view diallingCode);
