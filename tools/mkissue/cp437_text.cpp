#include "mkissue/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "base/cp437.h"
#include "base/utf8.h"

namespace {

std::string Describe(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

bool Utf8ToCp437(std::string_view text, std::string& out, std::string& error) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Decoded d = utf8::Decode(text, i);
        if (d.length == 0) {
            error = "malformed UTF-8";
            return false;
        }
        i += d.length;
        if (d.length == 1) {
            if (d.c < 0x20 || d.c == 0x7F) {
                error = "control character " + Describe(d.c);
                return false;
            }
            out.push_back(static_cast<char>(d.c));
            continue;
        }
        // Only the upper half: the screen glyphs of control bytes would put
        // control codes into the tables.
        const auto byte = cp437::ByteOf(d.c);
        if (!byte || *byte < 0x80) {
            error = "character " + Describe(d.c) + " has no code page 437 byte";
            return false;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return true;
}
