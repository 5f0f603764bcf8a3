// Text from outside (a typed option, a path) echoed in a message.
#pragma once

#include <string>
#include <string_view>

// The text with every control character shown as \xNN, so that an echoed
// value cannot move the cursor, clear the screen or retitle the terminal:
// bytes below 0x20, DEL, and the C1 controls in their UTF-8 form (C2 80 to
// C2 9F). Every other byte, UTF-8 letters included, stays as it is.
std::string Printable(std::string_view text);
