// Text from outside (a typed option, a path) echoed in a message.
#pragma once

#include <string>
#include <string_view>

// The text with every control character shown as \xNN, so that an echoed
// value cannot move the cursor, clear the screen or retitle the terminal:
// bytes below 0x20, DEL, the C1 controls in their UTF-8 form (C2 80 to
// C2 9F), and the bytes 0x80-0x9F that are no part of a UTF-8 character (a
// name that is not UTF-8), which a terminal reading bytes takes as C1
// controls. Every other byte, UTF-8 letters included, stays as it is.
std::string Printable(std::string_view text);
