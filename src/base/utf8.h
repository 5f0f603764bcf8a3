// UTF-8, the encoding at the program's edges: the terminal, file names on the
// host, the readable sources of an issue.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Appends the UTF-8 form of a code point.
void Append(std::string& out, char32_t c);

// One character of UTF-8 text: its code point and how many bytes it takes.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};

// The character that starts at text[at] (at < text.size()). Length 0 when the
// bytes there are no well-formed sequence: a stray continuation byte, a lead
// byte above 0xF7, or a sequence that is cut or broken by a byte that does not
// continue it. Overlong forms are decoded as they stand.
Decoded Decode(std::string_view text, std::size_t at);

// Whether a locale's codeset name is UTF-8 ("UTF-8", "utf8", "UTF_8", any
// letter case).
bool IsUtf8Codeset(std::string_view codeset);

}  // namespace utf8
