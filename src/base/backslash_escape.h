// One field of a line of text (the table dump, the TSV export) holds no byte
// that would break the line or reach a terminal as a command: a tab, a line
// end and the backslash that starts an escape are written \t, \n, \r and \\,
// every other control byte (below 0x20, and DEL) as \xNN with lower-case
// digits. Code page 437's upper half passes as it is. One rule, so that a
// reader undoes the dump and the export alike.
#pragma once

#include <cstddef>

constexpr bool NeedsBackslashEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '\\';
}

// Writes the escape of a byte that needs one into out (room for 4 bytes) and
// returns its length.
constexpr std::size_t BackslashEscape(unsigned char byte, char* out) {
    out[0] = '\\';
    switch (byte) {
        case '\t':
            out[1] = 't';
            return 2;
        case '\n':
            out[1] = 'n';
            return 2;
        case '\r':
            out[1] = 'r';
            return 2;
        case '\\':
            out[1] = '\\';
            return 2;
        default:
            constexpr char kHex[] = "0123456789abcdef";
            out[1] = 'x';
            out[2] = kHex[byte >> 4];
            out[3] = kHex[byte & 15];
            return 4;
    }
}
