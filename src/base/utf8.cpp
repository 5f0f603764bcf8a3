/*
 * Encodes code points to UTF-8 by range, and decodes one sequence at a position by its lead byte's
 * high bits. Codeset names are compared after dropping '-' and '_' and lowering letters.
 */
#include "base/utf8.h"

#include <cstdint>

#include "base/ascii.h"

namespace utf8 {

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes up to U+07FF: U+00E9 gives C3 A9, the top five bits after 0xC0 and the low six
        // after 0x80.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Decoded Decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t extra = (lead >> 5) == 0x6    ? 1
                              : (lead >> 4) == 0xE  ? 2
                              : (lead >> 3) == 0x1E ? 3
                                                    : 0;
    // Refused too when the last continuation byte would lie past the text's end.
    if (extra == 0 || at + extra >= text.size()) return {};
    // Keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three continuation bytes.
    char32_t c = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cont = static_cast<uint8_t>(text[at + k]);
        if ((cont & 0xC0) != 0x80) return {};
        c = (c << 6) | (cont & 0x3F);
    }
    return {c, extra + 1};
}

bool IsUtf8Codeset(std::string_view codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_') name += ascii::Lower(c);
    return name == "utf8";
}

}  // namespace utf8
